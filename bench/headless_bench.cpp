// Headless host: wall time of one minute of virtual play of the demonstration, as the built-in
// play script plays it (taps, a drag, scene fades, the sound switch), and of a minute left idle
// on the garden (timeline, particles, frames drawn only on demand). Each iteration launches the
// application afresh on a fresh data directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/built_assets.h"
#include "demo/demo_application.h"
#include "engine/core/log.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script_runner.h"

namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = fs::temp_directory_path() / "headless-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    path_ = pattern;
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_DemonstrationScriptMinute(benchmark::State& state) {
  engine::setLogToStandardError(false);
  const PlayScript script = parsePlayScript(demoPlayScript());
  for (auto _ : state) {
    ScratchDir data;
    HeadlessHost host({builtAssetsDir(), data.path(), createDemoApplication});
    std::ostringstream out;
    PlayScriptRunner runner(host, data.path() + "/shots", out);
    if (!host.start() || !runner.run(script)) state.SkipWithError(out.str().c_str());
  }
  engine::setLogToStandardError(true);
}
BENCHMARK(BM_DemonstrationScriptMinute)->Unit(benchmark::kMillisecond);

void BM_IdleGardenMinute(benchmark::State& state) {
  for (auto _ : state) {
    ScratchDir data;
    HeadlessHost host({builtAssetsDir(), data.path(), createDemoApplication});
    if (!host.start()) state.SkipWithError("the demonstration did not start");
    host.advanceSeconds(60);
  }
}
BENCHMARK(BM_IdleGardenMinute)->Unit(benchmark::kMillisecond);

}  // namespace
