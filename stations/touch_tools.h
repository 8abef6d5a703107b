// Touch tools: the finger-driven pieces the stations share. The touch trail (a particle system
// that follows the finger), dragging an item and letting it glide back, and rubbing, whose
// progress is the 8-bit opacity of an overlay node moved by one per touch-move event.
#pragma once

#include <cstdint>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// The trail restarts where a touch begins, follows it and stops emitting when it ends.
void trailBegin(engine::ParticleSystem* trail, engine::Vec2 point);
void trailMove(engine::ParticleSystem* trail, engine::Vec2 point);
void trailEnd(engine::ParticleSystem* trail);

// Rubbing an overlay in (Fill: +1 while below the threshold) or away (Clear: -1 while at or
// above it). One call per touch-move event over the target. A move either counts (moves the
// opacity by one, false) or finds the goal reached (Fill: opacity >= threshold; Clear: opacity <
// threshold) and finishes the step (true, the opacity stays put): a rub up from 0 to 240 ends on
// the 241st move.
enum class Rub { Fill, Clear };
bool rubStep(engine::Node* overlay, Rub rub, uint8_t threshold);

// An item the finger carries: picked up where it rests, follows the finger, glides back when
// let go anywhere but its goal.
class DraggedItem {
 public:
  void pickUp(engine::Node* item);
  // Moves the item to a point of its parent's space; nothing when no item is carried.
  void follow(engine::Vec2 point);
  // Lets go: the item glides back to where it was picked up over the given time.
  void glideBack(double seconds);
  // Lets go where it is (the step that takes it is done).
  void drop();
  bool isDragging() const { return item_.get() != nullptr; }
  engine::Node* item() const { return item_.get(); }
  engine::Vec2 restPosition() const { return rest_; }

 private:
  engine::WeakRef<engine::Node> item_;
  engine::Vec2 rest_;
};
