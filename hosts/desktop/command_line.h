// The executable's command line. Every option is one row of the table in command_line.cpp:
//   --headless            play on the virtual clock instead of opening a window
//   --script FILE         the play script to run headless (default: the built-in demonstration)
//   --shots DIR           where `shot` writes its pictures (default: ./shots)
//   --frame-times FILE    headless: write every frame's wall time and scene name to FILE
//   --seed N              seed of the C library's random generator (default 1)
//   --data-dir DIR        the writable directory (settings.sqlite lives here)
//   --assets DIR          the asset pack (default: <exe dir>/../assets)
//   --frames N            the window quits after N frames (for tests)
//   --print-settings      print every stored setting of --data-dir and quit
//   --station N           open station N (1 to 10) right after launching, if it is built
//   --demo                run the engine's demonstration instead of the game
// The simulated phone (hosts/desktop/simulated_phone.h), in both hosts:
//   --banner-delay SECONDS          from the banner request to its height report (default 1)
//   --banner-height PIXELS          the banner's height in window pixels (default 64)
//   --interstitial-close SECONDS|never  an interstitial closes by itself after SECONDS
//                                   (default never: only its close box closes it)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/desktop/simulated_phone.h"

struct CommandLine {
  bool headless = false;
  bool printSettings = false;
  bool demo = false;
  std::optional<std::string> script;
  std::string shotsDir;
  std::string frameTimesPath;
  std::string dataDir;
  std::string assetsDir;
  unsigned seed = 1;
  std::optional<uint64_t> frames;
  std::optional<int> station;
  SimulatedPhoneSettings phone;
  std::vector<std::string> errors;  // empty when every argument was understood
};

CommandLine parseCommandLine(int argc, const char* const* argv);
std::string commandLineUsage();
