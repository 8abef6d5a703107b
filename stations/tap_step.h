// Tap steps: the shape of a guided step that is a single tap on a node of the scene. While the
// step's row is armed, a tap on its node plays the tap sound, may first snap the timeline to a
// frame (the state the step starts from), plays the step's segment of the timeline once and
// runs the step's sequence on the station layer; the row disarms itself, and the sequence's
// last call usually arms the next step.
#pragma once

#include <functional>
#include <optional>

#include "stations/step_sequence.h"
#include "stations/tool_board.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

struct TapStep {
  engine::Node* node = nullptr;
  const char* sound = nullptr;
  engine::Timeline* timeline = nullptr;
  std::optional<int> snapToFrame;  // gotoFrameAndPause before the segment
  const char* segment = nullptr;   // played once on the timeline
  std::function<void()> alsoOnTap;
  bool endsTests = true;
  Steps sequence;
};

// The tool-board row of a tap step.
ToolRow tapStepRow(TapStep step);
