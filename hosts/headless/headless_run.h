// The headless run of the executable (mirabloom --headless): starts the application on the
// headless host and plays a script on it, printing FAIL lines and PASS or FAIL on standard
// output, and, when asked, every frame's wall time to a file (a header line, then per frame its
// number, scene, wall and main-thread CPU milliseconds and 1 during a scene change, else 0,
// separated by tabs). Returns the exit status: 0 when the script passed and the frame times were
// written, 1 otherwise.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/application.h"
#include "hosts/common/simulated_phone.h"
#include "hosts/headless/headless_host.h"

struct HeadlessRunOptions {
  std::optional<std::string> scriptPath;  // none: the built-in script
  std::string builtInScript;
  std::string shotsDir;  // empty: "shots" in the current directory
  std::string dataDir;   // empty: a fresh temporary directory, removed afterwards
  std::string assetsDir;
  unsigned seed = 1;  // for the C library's generator, which the game's random choices use
  engine::ApplicationFactory makeApplication;
  SimulatedPhoneSettings phone{};  // how the phone side answers
  std::string promotionServer;     // empty: no promotion requests
  std::string frameTimesPath;      // empty: frame times are not kept
  HeadlessDrawing drawing{};
  bool invariants = false;  // the play invariants checked every frame (play_invariants.h)
};

int runHeadless(const HeadlessRunOptions& options);
