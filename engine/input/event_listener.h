// Event listeners: touch (one touch at a time, optionally swallowing), keyboard, accelerometer
// and physics contact. A listener is either bound to a node (scene-graph priority: the node
// drawn on top hears first, and only while the node is running) or has a fixed priority
// (lower first; negative before the scene graph, positive after it).
#pragma once

#include <functional>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

class Node;

// The engine's single finger, in design points (world space).
class Touch {
 public:
  int getId() const { return 0; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  // Window pixels, origin top left.
  Vec2 getLocationInView() const { return locationInView_; }

 private:
  friend class EventDispatcher;
  Vec2 location_, previous_, start_, locationInView_;
};

class Event {};

enum class KeyCode { Back, Backspace, Escape, Enter, Space, Other };

struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

class EventListener : public Object {
 public:
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  Node* getBoundNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;  // cleared when the node goes (the node removes its listeners)
  int fixedPriority_ = 0;
  unsigned order_ = 0;  // registration order, ties among equal priorities
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  // Began answers whether this listener takes the touch; only a taker hears the rest of it.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerAcceleration : public EventListener {
 public:
  static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
  explicit EventListenerAcceleration(std::function<void(Acceleration*, Event*)> callback)
      : onAcceleration(std::move(callback)) {}
  std::function<void(Acceleration*, Event*)> onAcceleration;
};

// Physics contacts never happen (there is no simulation); the callbacks are kept for the
// screens that register them.
class PhysicsContact {};
class EventListenerPhysicsContact : public EventListener {
 public:
  static EventListenerPhysicsContact* create();
  std::function<bool(PhysicsContact&)> onContactBegin;
  std::function<bool(PhysicsContact&)> onContactPreSolve;
  std::function<void(PhysicsContact&)> onContactPostSolve;
};

}  // namespace engine
