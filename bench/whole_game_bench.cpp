// The whole game: plays tests/play/whole_game.play (every station in story order, about twenty
// minutes of play) on the headless host and reports
// - wall_s against virtual_s: the real seconds the run took and the seconds of play it ran
//   (goal: the whole game in under five seconds in a release build);
// - per change of scene its longest frame (milliseconds; the counters of
//   bench/scene_change_bench.cpp: Spa1, Spa1_cpu, ...);
// - peak_MiB: the peak resident memory of the run (goal: under 64 MiB);
// - the settings store's syncs (commits that must survive power loss): launch_syncs while the
//   game starts, and per visit of a scene the syncs made during its frames (Spa1_syncs, ...) by
//   the store's writer thread, which commits off the frame.
// Each iteration plays in a child process of its own, so every run starts cold. Measure with
//   scripts/build release && build-release/bin/bench_whole_game_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/script_play.h"
#include "engine/platform/settings_store.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script_runner.h"

namespace {

constexpr double kFramesPerSecond = 30;

// Per visit of a scene (a run of frames with the same scene) the settings syncs of its frames.
void writeSyncsPerVisit(std::ostream& out, const std::vector<HeadlessHost::FrameTime>& frames) {
  std::map<std::string, int> visits;
  std::string previous;
  std::string visit;
  std::uint64_t syncs = 0;
  auto flush = [&] {
    if (!visit.empty()) out << visit << "_syncs " << syncs << '\n';
  };
  for (const HeadlessHost::FrameTime& frame : frames) {
    if (frame.scene != previous) {
      flush();
      visit = shortSceneName(frame.scene) + std::to_string(++visits[frame.scene]);
      syncs = 0;
      previous = frame.scene;
    }
    syncs += frame.settingsSyncs;
  }
  flush();
}

std::string play(const std::string& data, const std::string& script) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  const auto begin = std::chrono::steady_clock::now();
  HeadlessHost host({builtAssetsDir(), data, createDefaultApplication});
  host.recordFrameTimes(true);
  std::ostringstream log;
  PlayScriptRunner runner(host, data + "/shots", log);
  const std::uint64_t syncsBefore = store.syncs();
  const bool started = host.start();
  const std::uint64_t launchSyncs = store.syncs() - syncsBefore;
  const bool passed = started && runner.run(parsePlayScript(script));
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - begin;
  std::ostringstream out;
  if (passed) {
    out << "wall_s " << wall.count() << '\n'
        << "virtual_s " << double(host.frameTimes().size()) / kFramesPerSecond << '\n'
        << "peak_MiB " << peakResidentMiB() << '\n'
        << "launch_syncs " << launchSyncs << '\n';
    writeSceneChanges(out, host.frameTimes());
    writeSyncsPerVisit(out, host.frameTimes());
  }
  host.stop();
  return passed ? out.str() : "error " + log.str();
}

void BM_WholeGame(benchmark::State& state) {
  const std::string script = sourceFile("tests/play/whole_game.play");
  std::map<std::string, double> sums;
  for (auto _ : state) {
    if (!addFigures(state, playInChild([&](const std::string& data) { return play(data, script); }),
                    sums))
      return;
  }
  setAveragedCounters(state, sums);
}
BENCHMARK(BM_WholeGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
