// EventDispatcher: routes input to listeners.
//
// Hosts queue raw input (a touch in design points, a key, an accelerometer sample); the frame
// loop dispatches the queue once per frame, or drops it while a scene transition runs. Touches:
// began goes to listeners in priority order until one that takes it swallows; moved, ended and
// cancelled go only to the listeners that took the touch. Keyboard and accelerometer events go
// to every listener in priority order.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/event_listener.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Sees which listeners a beginning touch is offered to and which take it: for tools that judge
// where touches go (the headless host's play checks). It changes nothing about the dispatch.
class TouchWatcher {
 public:
  virtual ~TouchWatcher() = default;
  // A touch begins at `point`; its offers follow, in order.
  virtual void touchBegins(Vec2 point) = 0;
  virtual void offering(const EventListenerTouchOneByOne& listener) = 0;
  virtual void offered(const EventListenerTouchOneByOne& listener, bool taken) = 0;
};

class EventDispatcher {
 public:
  static EventDispatcher& instance();

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  // Every listener: the game's, menus' and buttons' alike.
  void removeAllEventListeners();
  std::size_t listenerCount() const;

  void setAccelerometerEnabled(bool enabled) { accelerometer_ = enabled; }
  bool isAccelerometerEnabled() const { return accelerometer_; }

  // Host side: queue input for the next dispatch.
  void queueTouch(TouchPhase phase, Vec2 designPoint, Vec2 windowPoint = {});
  void queueKey(KeyCode key, bool pressed);
  void queueAcceleration(const Acceleration& value);
  // Frame loop: dispatches (or, during a transition, drops) everything queued.
  void dispatchQueued(bool dropAll);
  bool isTouchActive() const { return touchActive_; }
  // One watcher at a time; null removes it. The watcher must outlive its installation.
  void setTouchWatcher(TouchWatcher* watcher) { watcher_ = watcher; }

  // Immediate dispatch, used by the queue and by tests.
  void dispatchTouch(TouchPhase phase, Vec2 designPoint, Vec2 windowPoint = {});
  void dispatchKey(KeyCode key, bool pressed);
  void dispatchAcceleration(const Acceleration& value);

 private:
  struct Queued {
    enum class Kind { Touch, Key, Acceleration } kind;
    TouchPhase phase;
    Vec2 point, window;
    KeyCode key;
    bool pressed;
    Acceleration acceleration;
  };

  void add(EventListener* listener);
  // Registered listeners of type T in the order they hear events.
  template <class T>
  std::vector<Ref<T>> ordered() const;
  static bool hears(const EventListener* listener);

  std::vector<Ref<EventListener>> listeners_;
  std::vector<Ref<EventListenerTouchOneByOne>> claimers_;
  std::vector<Queued> queue_;
  Touch touch_;
  bool touchActive_ = false;
  bool accelerometer_ = false;
  unsigned nextOrder_ = 0;
  TouchWatcher* watcher_ = nullptr;
};

}  // namespace engine
