// Play scripts: the text form of a scripted play session (docs/play-scripts.md). One command a
// line; blank lines and lines starting with '#' are skipped. parsePlayScript checks every line
// up front, so a script with a typo fails before anything runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

// Where a finger goes: a design point, or the centre of a node named by path ("@a/b").
struct PlayTarget {
  std::string path;  // empty for a point
  engine::Vec2 point;
};

enum class PlayCommandKind {
  Wait,
  Tap,
  Down,
  Move,
  Up,
  Drag,
  Rub,
  Hold,
  KeyBack,
  Bridge,
  ExpectScene,
  ExpectPlayed,
  ExpectNotPlayed,
  ExpectSent,
  ExpectSetting,
  ExpectVisible,
  ExpectHidden,
  ExpectOpened,
  Shot,
  Restart,
};

struct PlayCommand {
  PlayCommandKind kind;
  int line = 0;
  std::vector<PlayTarget> targets;
  double seconds = 0;  // wait, hold
  int count = 0;       // move and drag steps, rub moves
  std::string text;    // scene, path, method, key, URL, file or message text
  std::string value;   // the expected setting value
};

struct PlayScriptError {
  int line;
  std::string message;
};

struct PlayScript {
  std::vector<PlayCommand> commands;
  std::vector<PlayScriptError> errors;  // empty when every line parsed
};

PlayScript parsePlayScript(std::string_view text);
