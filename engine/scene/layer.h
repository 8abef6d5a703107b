// Layer: a full-screen node that screens derive from. Its lower-left corner sits at its
// position; scale and rotation pivot on its anchor, the centre by default. The virtual input
// callbacks are what screens override and bind their listeners to.
#pragma once

#include "engine/input/event_listener.h"
#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  Layer();
  // The engine side of a screen's initialisation; false only if the layer cannot be set up.
  virtual bool init();

  virtual bool onTouchBegan(Touch*, Event*) { return false; }
  virtual void onTouchMoved(Touch*, Event*) {}
  virtual void onTouchEnded(Touch*, Event*) {}
  virtual void onTouchCancelled(Touch*, Event*) {}
  virtual void onKeyReleased(KeyCode, Event*) {}
  virtual void onAcceleration(Acceleration*, Event*) {}
};

}  // namespace engine
