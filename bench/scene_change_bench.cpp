// Scene changes: plays the navigation script (tests/play/navigation.play) and then a second lap
// (the menu, the map, the make-up and dress-up stations, the map again) on the headless host and
// reports, for every change of scene, the longest frame from the touch that asked for it to the
// end of its entrance (counters named after the scene and its visit: MakeUp1 is the first visit
// to the make-up station, in wall milliseconds; MakeUp1_cpu the same frames' main-thread CPU
// time, which a busy machine does not inflate), the median frame of the whole run and its peak
// resident memory.
//
// Two configurations side by side: Arg 0 decodes every picture on the main thread and keeps
// none beneath the texture cache (how the engine worked before), Arg 1 the engine's defaults.
// BM_ContactSheetSceneChanges plays the tour of every station, tests/play/contact_sheet.play
// (its screenshots included), with the engine's defaults.
// Each iteration plays in a child process of its own, so every run starts cold and its peak
// memory is its own. Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving
// to get medians of interleaved runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/script_play.h"
#include "engine/scene/texture_cache.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script_runner.h"

namespace {

// The figures of one run: its scene changes, then the median frame and the peak memory.
std::string summary(const std::vector<HeadlessHost::FrameTime>& frames) {
  std::ostringstream out;
  writeSceneChanges(out, frames);
  std::vector<double> all;
  for (const HeadlessHost::FrameTime& frame : frames) all.push_back(frame.milliseconds);
  std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
  out << "median_frame " << (all.empty() ? 0 : all[all.size() / 2]) << '\n';
  out << "peak_MiB " << peakResidentMiB() << '\n';
  return out.str();
}

std::string play(const std::string& data, bool enginePictureDefaults, const std::string& script) {
  if (!enginePictureDefaults) {
    engine::TextureCache::instance().setPictureBudget(0);
    engine::TextureCache::instance().setDecodeThreads(0);
  }
  HeadlessHost host({builtAssetsDir(), data, createDefaultApplication});
  host.recordFrameTimes(true);
  std::ostringstream out;
  PlayScriptRunner runner(host, data + "/shots", out);
  const bool passed = host.start() && runner.run(parsePlayScript(script));
  std::string result = passed ? summary(host.frameTimes()) : "error " + out.str();
  host.stop();
  return result;
}

void BM_NavigationSceneChanges(benchmark::State& state) {
  const std::string script = sourceFile("tests/play/navigation.play") + kSecondLap;
  const bool engineDefaults = state.range(0) == 1;
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const std::string answer =
        playInChild([&](const std::string& data) { return play(data, engineDefaults, script); });
    if (!addFigures(state, answer, sums)) return;
  }
  setAveragedCounters(state, sums);
  state.SetLabel(engineDefaults ? "engine defaults" : "main-thread decode, none kept");
}
BENCHMARK(BM_NavigationSceneChanges)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ContactSheetSceneChanges(benchmark::State& state) {
  const std::string script = sourceFile("tests/play/contact_sheet.play");
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const std::string answer =
        playInChild([&](const std::string& data) { return play(data, true, script); });
    if (!addFigures(state, answer, sums)) return;
  }
  setAveragedCounters(state, sums);
  state.SetLabel("engine defaults");
}
BENCHMARK(BM_ContactSheetSceneChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
