// IdleHint: the one pointing hand of the pack, "idleHint" on every station, that shows a child
// who has not touched anything useful what to touch next. Shown for a guide, it glides to the
// node with its fingertip, says a short nudge for the gesture, then keeps showing the gesture:
// a tap, a press held, or the way to the target and back for a carried tool (with a rub there).
// It never takes a touch: it is a picture only, and no tool row knows it.
#pragma once

#include "engine/core/geometry.h"
#include "stations/guide.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The hand's timing, from the moment it is shown (seconds).
inline constexpr double kHintGlideIn = 0.4;  // from beside the node to it
inline constexpr double kHintRest = 0.3;     // at the node, before a carried tool's way
inline constexpr double kHintCarry = 1.0;    // from the node to the target
inline constexpr double kHintAtTarget = 0.5;

class IdleHint {
 public:
  // The hand's picture: the pack's pointing hand, its fingertip at (19, 6) of its 80 x 100.
  static constexpr const char* kPicture = "hand-XS.png";
  static constexpr const char* kName = "idleHint";

  // Makes the hand, hidden, as a child of the station layer.
  void build(engine::Node* layer, int z);
  engine::Sprite* hand() const { return hand_; }

  // Shows the hand for the guide (which names a node) and says its nudge.
  void show(const Guide& guide);
  void hide();
  bool isShown() const { return shown_; }

 private:
  // Where the fingertip goes for a node, in the layer's space.
  engine::Vec2 pointFor(const engine::Node* node) const;

  engine::Node* layer_ = nullptr;
  engine::Sprite* hand_ = nullptr;  // a child of the layer
  bool shown_ = false;
};
