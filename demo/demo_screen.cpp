/*
 * Turns touches into taps on registered nodes: the start of a touch remembers the entry under it,
 * and its end runs that entry's action if the same one is still under the finger.
 */
#include "demo/demo_screen.h"

#include "engine/input/event_dispatcher.h"

using namespace engine;

bool DemoScreen::init() {
  if (!Layer::init()) return false;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* touch, Event*) {
    pressed_ = tappableAt(touch->getLocation());
    // A touch that starts on no entry is left unclaimed, so other listeners can have it.
    return pressed_ != nullptr;
  };
  listener->onTouchEnded = [this](Touch* touch, Event*) {
    const Tappable* released = tappableAt(touch->getLocation());
    const Tappable* pressed = std::exchange(pressed_, nullptr);
    if (released && released == pressed) released->action();
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

Sprite* DemoScreen::addPicture(const std::string& path, const std::string& name, Vec2 position) {
  Sprite* sprite = Sprite::create(path);
  sprite->setName(name);
  sprite->setPosition(position);
  addChild(sprite);
  return sprite;
}

// Call this while no touch is under way, as the screens do from init: pressed_ points into
// tappables_, and adding an entry may move the others.
void DemoScreen::onTap(Node* node, std::function<void()> action) {
  tappables_.push_back({node, std::move(action)});
}

// Bounding boxes are in the parent's space, hence the conversion to this screen's. Where boxes
// overlap, the entry registered first wins.
const DemoScreen::Tappable* DemoScreen::tappableAt(Vec2 worldPoint) const {
  const Vec2 local = convertToNodeSpace(worldPoint);
  for (const Tappable& tappable : tappables_) {
    if (tappable.node->isVisible() && tappable.node->getBoundingBox().containsPoint(local)) {
      return &tappable;
    }
  }
  return nullptr;
}
