// One monkey session, played in this process: the game launched on a fresh data directory, the
// way in to the screen, the random phase (the monkey's own choices, after a part of the screen's
// scripted path for half the runs; or the lines of an earlier run when it is replayed), the way
// out and its expectation, with the play invariants checked
// every frame. Every line is written to the script file before it plays, so a run that crashes
// still leaves the script that led there; the file is a play script that plays the run again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/monkey/monkey_screens.h"

struct MonkeyFailure {
  std::string kind;   // the invariant, or crash, hang, strict-asset, no-way-out, script
  std::string where;  // the screen or the asset (a crash: its report's summary)
  std::string message;
  int line = 0;  // of the script; 0 when not known (a crash)
  // The same fault: a shrunk script must keep it.
  bool sameAs(const MonkeyFailure& other) const {
    return kind == other.kind && where == other.where;
  }
};

struct MonkeySession {
  MonkeyScreen screen;
  std::uint32_t seed = 1;  // of the game's random choices and of the monkey's
  std::string assetsDir;
  std::string dataDir;                           // made and removed by the session
  std::optional<std::vector<std::string>> body;  // none: the monkey chooses
  std::string scriptPath;                        // written as the session plays
  std::string pathsDir;  // where the screens' paths are (tests/play); empty: no late starts
};

// Markers in the script around the random phase, which a shrinker works on.
inline constexpr const char* kBodyBegins = "# random play";
inline constexpr const char* kBodyEnds = "# the way out";

// Plays the session; the first failure, or none. Virtual seconds played come back in `played`.
std::optional<MonkeyFailure> playMonkeySession(const MonkeySession& session, double& played);

// The first line of a script: what played it.
std::string monkeyScriptTitle(const MonkeyScreen& screen, std::uint32_t seed);
// The "# run with:" line that replays a session of the screen and seed with the executable.
std::string monkeyRunWith(const MonkeyScreen& screen, std::uint32_t seed);
// The part of a screen's path that a session of that seed plays first: none for half the seeds,
// else the commands of the path's script up to a cut chosen by the seed; of its expectations only
// the scene's, which waits for a change of scene, and a frame's wait for each shot and colour.
std::vector<std::string> monkeyPathPart(const std::string& scriptText, std::uint32_t seed);
