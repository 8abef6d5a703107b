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
// BM_ContactSheetSceneChanges plays the longest script, the tour of every station of
// tests/play/contact_sheet.play (its screenshots included), with the engine's defaults: its
// peak_MiB is the peak memory of a whole play-through.
// Each iteration plays in a child process of its own, so every run starts cold and its peak
// memory is its own. Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving
// to get medians of interleaved runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/built_assets.h"
#include "engine/core/log.h"
#include "engine/scene/texture_cache.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecondLap = R"(
tap 40 30
wait 1
expect scene MainMenu
wait 1
tap @Play
wait 1.2
expect scene GamePlaySceneSelection
wait 4.5
down @button4
up
expect scene GamePlayScenceMakeUp
wait 4.6
phone close
tap @next
wait 1
expect scene GamePlayScenceDressUp
wait 4.6
phone close
tap @home
wait 1
expect scene GamePlaySceneSelection
wait 4.5
)";

std::string playScript(const char* name) {
  std::ifstream in(std::string(MB_SOURCE_DIR) + "/tests/play/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "GamePlayScenceMakeUp" reads as "MakeUp".
std::string shortName(std::string scene) {
  for (const char* prefix : {"GamePlayScence", "GamePlayScene"}) {
    if (scene.rfind(prefix, 0) == 0) return scene.substr(std::string(prefix).size());
  }
  return scene;
}

double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;  // kB
  }
  return 0;
}

// The figures of one run as "name value" lines: per change of scene its longest frame in wall
// time and in main-thread CPU time (suffix _cpu), then the median frame and the peak memory.
std::string summary(const std::vector<HeadlessHost::FrameTime>& frames) {
  std::ostringstream out;
  std::map<std::string, int> visits;
  std::string previous;
  std::string change;
  double longest = 0;
  double longestCpu = 0;
  auto flush = [&] {
    if (!change.empty())
      out << change << ' ' << longest << '\n' << change << "_cpu " << longestCpu << '\n';
    change.clear();
    longest = longestCpu = 0;
  };
  std::vector<double> all;
  for (const HeadlessHost::FrameTime& frame : frames) {
    all.push_back(frame.milliseconds);
    if (frame.scene != previous && frame.sceneChange) {
      flush();
      change = shortName(frame.scene) + std::to_string(++visits[frame.scene]);
    }
    previous = frame.scene;
    if (frame.sceneChange && !change.empty()) {
      longest = std::max(longest, frame.milliseconds);
      longestCpu = std::max(longestCpu, frame.cpuMilliseconds);
    }
  }
  flush();
  std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
  out << "median_frame " << (all.empty() ? 0 : all[all.size() / 2]) << '\n';
  out << "peak_MiB " << peakResidentMiB() << '\n';
  return out.str();
}

[[noreturn]] void playInChild(int writeEnd, bool enginePictureDefaults, const std::string& script) {
  engine::setLogToStandardError(false);
  if (!enginePictureDefaults) {
    engine::TextureCache::instance().setPictureBudget(0);
    engine::TextureCache::instance().setDecodeThreads(0);
  }
  std::string data = fs::temp_directory_path() / "scene-change-bench-XXXXXX";
  std::string result = "error cannot make a data directory\n";
  if (mkdtemp(data.data())) {
    HeadlessHost host({builtAssetsDir(), data, createDefaultApplication});
    host.recordFrameTimes(true);
    std::ostringstream out;
    PlayScriptRunner runner(host, data + "/shots", out);
    const bool passed = host.start() && runner.run(parsePlayScript(script));
    result = passed ? summary(host.frameTimes()) : "error " + out.str();
    host.stop();
    fs::remove_all(data);
  }
  const ssize_t written = write(writeEnd, result.data(), result.size());
  _exit(written == ssize_t(result.size()) ? 0 : 1);
}

// Plays the script once per iteration, each in a child process, and reports the averages of
// the summaries' figures as counters.
void playScenes(benchmark::State& state, bool enginePictureDefaults, const std::string& script) {
  std::map<std::string, double> sums;
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      playInChild(pipeEnds[1], enginePictureDefaults, script);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (text.rfind("error", 0) == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(("the script did not pass: " + text).c_str());
      return;
    }
    std::istringstream lines(text);
    std::string name;
    double value = 0;
    while (lines >> name >> value) sums[name] += value;
  }
  for (const auto& [name, sum] : sums) {
    state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  }
}

void BM_NavigationSceneChanges(benchmark::State& state) {
  playScenes(state, state.range(0) == 1, playScript("navigation.play") + kSecondLap);
  state.SetLabel(state.range(0) == 1 ? "engine defaults" : "main-thread decode, none kept");
}
BENCHMARK(BM_NavigationSceneChanges)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ContactSheetSceneChanges(benchmark::State& state) {
  playScenes(state, true, playScript("contact_sheet.play"));
  state.SetLabel("engine defaults");
}
BENCHMARK(BM_ContactSheetSceneChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
