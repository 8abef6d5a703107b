// Station frames: one frame of each built station, twelve seconds in (past its entrance and
// loading screen), drawn by the software painter and by the GLES painter side by side, with
// the GLES draw calls of the frame as a counter. Runs the game on the built asset pack.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "engine/core/log.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/draw_list.h"
#include "hosts/headless/headless_host.h"
#include "stations/station_registry.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr double kSecondsIn = 12;

// MB_ASSETS, else the pack built next to the benchmark: <exe dir>/../assets.
std::string assetsDir() {
  const char* assets = std::getenv("MB_ASSETS");
  if (assets && *assets) return assets;
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "assets").string();
}

// Arguments: station number, then 0 software or 1 GLES.
void BM_StationFrame(benchmark::State& state) {
  const int number = static_cast<int>(state.range(0));
  const bool gles = state.range(1) != 0;
  if (!stationFactory(number)) return state.SkipWithError("station not built");
  std::unique_ptr<EglOffscreenContext> context;
  if (gles) {
    std::string why;
    context = EglOffscreenContext::create(1, 1, &why);
    if (!context) return state.SkipWithError(("no EGL context: " + why).c_str());
  }
  std::string data = (fs::temp_directory_path() / "station-bench-XXXXXX").string();
  if (!mkdtemp(data.data())) return state.SkipWithError("no temporary directory");
  setLogToStandardError(false);
  {
    HeadlessHost host({assetsDir(), data,
                       startingAtStation([] { return std::make_unique<AppDelegate>(); }, number)});
    if (!host.start()) return state.SkipWithError("the game did not start");
    host.advanceSeconds(kSecondsIn);
    std::unique_ptr<GlesRenderer> glesRenderer;
    Renderer* renderer = host.renderer();
    if (gles) {
      glesRenderer = GlesRenderer::create(960, 640, GlesRenderer::Target::OffScreen,
                                          GlesRenderer::Frames::OnDemand);
      renderer = glesRenderer.get();
    }
    DrawList list;
    for (auto _ : state) {
      Director::instance().buildDrawList(list);
      renderer->render(list, 0);
      if (gles) glFinish();
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    if (glesRenderer) state.counters["drawCalls"] = glesRenderer->stats().drawCalls;
    host.stop();  // the textures' GL copies go while their context is current
  }
  setLogToStandardError(true);
  fs::remove_all(data);
}

void builtStations(benchmark::internal::Benchmark* benchmark) {
  for (int number = kFirstStation; number <= kLastStation; ++number) {
    if (!stationFactory(number)) continue;
    benchmark->Args({number, 0});
    benchmark->Args({number, 1});
  }
}
BENCHMARK(BM_StationFrame)
    ->ArgNames({"station", "gles"})
    ->Apply(builtStations)
    ->Unit(benchmark::kMillisecond);

}  // namespace
