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

  // Switches the accelerometer on and binds a listener to onAcceleration.
  EventListenerAcceleration* listenForAcceleration();
  // Registers a one-touch-at-a-time listener bound to this layer's touch callbacks (began,
  // moved, ended, and cancelled unless told otherwise) at the layer's scene-graph priority.
  EventListenerTouchOneByOne* listenForTouches(bool swallow = true, bool withCancelled = true);

  virtual bool onTouchBegan(Touch*, Event*) { return false; }
  virtual void onTouchMoved(Touch*, Event*) {}
  virtual void onTouchEnded(Touch*, Event*) {}
  virtual void onTouchCancelled(Touch*, Event*) {}
  virtual void onKeyReleased(KeyCode, Event*) {}
  virtual void onAcceleration(Acceleration*, Event*) {}
};

}  // namespace engine
