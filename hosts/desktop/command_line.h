// The executable's command line. Every option is one row of the table in command_line.cpp: its
// name, its value, one line of help and the values it takes. `mirabloom --help` prints them, and
// a value out of range is turned down with the same range. See docs/hosts.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/simulated_phone.h"
#include "hosts/desktop/window_renderer.h"

struct CommandLine {
  bool help = false;
  bool headless = false;
  bool printSettings = false;
  bool drawEveryFrame = false;
  bool demo = false;
  std::optional<std::string> script;
  std::string recordPath;  // empty: no recording
  std::string shotsDir;
  std::string frameTimesPath;
  std::string dataDir;
  std::string assetsDir;
  unsigned seed = 1;
  std::optional<uint64_t> frames;
  std::optional<int> station;
  std::string screen;  // empty: the usual first scene
  bool invariants = false;
  WindowRenderer renderer = WindowRenderer::Software;
  SimulatedPhoneSettings phone;
  std::string promotionServer;  // empty: no promotion requests
  // The options a replay of a recording needs, as given ("--station 6"), in order; the seed is
  // not among them (it always has a value: see replayOptions()).
  std::vector<std::string> replayed;
  std::vector<std::string> errors;  // empty when every argument was understood
};

CommandLine parseCommandLine(int argc, const char* const* argv);
// The "# run with:" options of a recording made with this command line: "--seed N", then the
// options that change what the game does (station, demo, phone, promotion server).
std::string replayOptions(const CommandLine& line);
// One line: how to call the executable and how to see the options.
std::string commandLineUsage();
// The usage line, then one line per option: what it does, its values and default.
std::string commandLineHelp();
