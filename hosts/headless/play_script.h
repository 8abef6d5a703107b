// Play scripts: the text form of a scripted play session (docs/play-scripts.md). One command a
// line; blank lines and lines starting with '#' are skipped. parsePlayScript checks every line
// up front, so a script with a typo fails before anything runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

// The design area: a finger can only touch a point inside it.
constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;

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
  ExpectNotSent,
  ExpectSetting,
  ExpectVisible,
  ExpectHidden,
  ExpectGone,
  ExpectOpened,
  ExpectNotOpened,
  ExpectScaleY,
  ExpectColour,
  ExpectOver,
  ExpectEnded,
  PhoneClose,
  NetworkDelay,
  AppBackground,
  AppForeground,
  Shot,
  Restart,
};

struct PlayCommand {
  PlayCommandKind kind;
  int line = 0;
  std::string source;  // the included script the line is in; empty for the script itself
  std::vector<PlayTarget> targets;
  double seconds = 0;   // wait, hold, network delay
  int count = 0;        // move and drag steps, rub moves
  double scale = 0;     // the expected vertical scale
  uint32_t colour = 0;  // the expected colour, 0xRRGGBB
  std::string text;     // scene, method, URL, file or message text; "screen" for the main layer
  std::string value;    // the expected setting value
  // expect sent: the method names; expect played and not-played: the sound paths; in order
  std::vector<std::string> names;
};

struct PlayScriptError {
  int line;
  std::string message;
};

struct PlayScript {
  std::vector<PlayCommand> commands;
  std::vector<PlayScriptError> errors;  // empty when every line parsed
};

// The text of a script that `include NAME` names (NAME: a plain file name ending in .play), or
// nothing when it cannot be read. Hosts read it beside the including script.
using PlayScriptReader = std::function<std::optional<std::string>(const std::string& name)>;

// Without a reader an `include` line is an error.
PlayScript parsePlayScript(std::string_view text, const PlayScriptReader& readScript = {});
