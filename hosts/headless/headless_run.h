// The headless run of the executable (mirabloom --headless): starts the application on the
// headless host and plays a script on it, printing FAIL lines and PASS or FAIL on standard
// output. Returns the exit status: 0 when the script passed, 1 otherwise.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/application.h"
#include "hosts/common/simulated_phone.h"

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
};

int runHeadless(const HeadlessRunOptions& options);
