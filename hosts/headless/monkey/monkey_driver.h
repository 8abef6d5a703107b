// The monkey's long runs: run after run, each in a child process with its own seed, over the
// chosen screens in turn, several at once, until the wall time or the number of runs is used up.
// A failing run's script is kept, and the first run of each fault is shrunk to a short script
// that fails the same way. Prints the runs, the play time covered, the wall time and each fault
// with its scripts' paths; the exit status is 0 when no run failed.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/monkey/monkey_screens.h"

struct MonkeyOptions {
  std::vector<MonkeyScreen> screens;  // played in turn, run after run
  double wallSeconds = 60;            // no run starts after this
  long runs = 0;                      // 0: as many as the wall time allows
  std::uint32_t seed = 1;             // run i plays seed + i
  int jobs = 1;
  std::string assetsDir;
  std::string pathsDir;  // the screens' scripted paths (tests/play); empty: no late starts
  std::string outDir = "monkey-failures";
  bool shrink = true;
  std::chrono::seconds shrinkBudget{300};  // wall time each fault's shrinking may take
  bool keepAll = false;  // every run's script goes to outDir, not only a failing one's
  std::chrono::seconds runLimit{600};  // a run still going then counts as a hang
};

int runMonkey(const MonkeyOptions& options, std::ostream& out);
