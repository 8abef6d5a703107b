/*
 * Sets up a node the size of the visible area and connects input listeners to its virtual
 * callbacks. The handlers call through this at the time of the event, so a subclass's override
 * receives it. Listening starts only when one of the listenFor methods is called, and each call
 * registers a further listener.
 */
#include "engine/scene/layer.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"

namespace engine {

Layer* Layer::create() {
  Layer* layer = makeAutoreleased<Layer>();
  layer->init();
  return layer;
}

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  // Read once here: a view set later does not by itself resize a layer that already exists.
  setContentSize(Director::instance().getVisibleSize());
}

bool Layer::init() {
  return true;
}

EventListenerAcceleration* Layer::listenForAcceleration() {
  EventDispatcher& dispatcher = EventDispatcher::instance();
  dispatcher.setAccelerometerEnabled(true);
  auto* listener = EventListenerAcceleration::create(
      [this](Acceleration* value, Event* event) { onAcceleration(value, event); });
  dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
  return listener;
}

EventListenerTouchOneByOne* Layer::listenForTouches(bool swallow, bool withCancelled) {
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(swallow);
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  if (withCancelled) {
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  }
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
  return listener;
}

}  // namespace engine
