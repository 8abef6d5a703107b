// Helpers of the benchmarks that play a script on the headless host: each play runs in a child
// process of its own, so every run starts cold and its peak memory is its own, and reports its
// figures as "name value" lines, which the benchmark sums into counters.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/built_assets.h"
#include "engine/core/log.h"
#include "hosts/headless/headless_host.h"

// After tests/play/navigation.play, a second lap: the menu, the map, the make-up and dress-up
// stations (second visits), the map again.
inline constexpr const char* kSecondLap = R"(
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

// A file of the source tree, as text (empty when it cannot be read).
inline std::string sourceFile(const std::string& relative) {
  std::ifstream in(std::string(MB_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "GamePlayScenceMakeUp" reads as "MakeUp".
inline std::string shortSceneName(std::string scene) {
  for (const char* prefix : {"GamePlayScence", "GamePlayScene"}) {
    if (scene.rfind(prefix, 0) == 0) return scene.substr(std::string(prefix).size());
  }
  return scene;
}

inline double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;  // kB
  }
  return 0;
}

// Per change of scene, named after the scene and its visit (MakeUp1 is the first change to the
// make-up station), its longest frame from the frame that asked for it to the end of the
// entrance: wall milliseconds, and with the suffix _cpu the same frames' main-thread CPU time.
inline void writeSceneChanges(std::ostream& out,
                              const std::vector<HeadlessHost::FrameTime>& frames) {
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
  for (const HeadlessHost::FrameTime& frame : frames) {
    if (frame.scene != previous && frame.sceneChange) {
      flush();
      change = shortSceneName(frame.scene) + std::to_string(++visits[frame.scene]);
    }
    previous = frame.scene;
    if (frame.sceneChange && !change.empty()) {
      longest = std::max(longest, frame.milliseconds);
      longestCpu = std::max(longestCpu, frame.cpuMilliseconds);
    }
  }
  flush();
}

// Runs `play` with the game's log quiet and a fresh data directory in a child process and
// returns what it answered; an answer starting with "error" is a failure.
inline std::string playInChild(const std::function<std::string(const std::string& dataDir)>& play) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "error no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    engine::setLogToStandardError(false);
    std::string data = std::filesystem::temp_directory_path() / "script-bench-XXXXXX";
    std::string result = "error cannot make a data directory\n";
    if (mkdtemp(data.data())) {
      result = play(data);
      std::filesystem::remove_all(data);
    }
    const ssize_t written = write(pipeEnds[1], result.data(), result.size());
    _exit(written == ssize_t(result.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "error the child did not finish";
  return text;
}

// Adds the "name value" lines of an answer to sums; false (the benchmark skipped with the
// answer) when the play failed.
inline bool addFigures(benchmark::State& state, const std::string& answer,
                       std::map<std::string, double>& sums) {
  if (answer.rfind("error", 0) == 0) {
    state.SkipWithError(("the script did not pass: " + answer).c_str());
    return false;
  }
  std::istringstream lines(answer);
  std::string name;
  double value = 0;
  while (lines >> name >> value) sums[name] += value;
  return true;
}

// The sums as counters averaged over the iterations.
inline void setAveragedCounters(benchmark::State& state,
                                const std::map<std::string, double>& sums) {
  for (const auto& [name, sum] : sums) {
    state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  }
}
