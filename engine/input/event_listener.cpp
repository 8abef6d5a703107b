/*
 * Creates the four concrete listener types as autoreleased objects; their callbacks start out
 * empty for the caller to fill, except the accelerometer's, which is passed in and moved into the
 * listener.
 */
#include "engine/input/event_listener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return makeAutoreleased<EventListenerKeyboard>();
}

EventListenerAcceleration* EventListenerAcceleration::create(
    std::function<void(Acceleration*, Event*)> callback) {
  return makeAutoreleased<EventListenerAcceleration>(std::move(callback));
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
  return makeAutoreleased<EventListenerPhysicsContact>();
}

}  // namespace engine
