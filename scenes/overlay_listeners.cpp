/*
 * Creates the touch and key listeners, hands them to the shared EventDispatcher and keeps a
 * reference to each, which screenIsLeaving() and the destructor need later.
 */
#include "scenes/overlay_listeners.h"

#include "engine/input/event_dispatcher.h"

using namespace engine;

namespace {
constexpr int kKeyPriority = 3;
}  // namespace

OverlayListeners::~OverlayListeners() {
  // Otherwise the dispatcher could go on calling `released` after the overlay it serves is gone.
  if (key_) EventDispatcher::instance().removeEventListener(key_.get());
}

void OverlayListeners::listenForTouches(Node* owner, std::function<bool(Touch*, Event*)> began) {
  touch_ = EventListenerTouchOneByOne::create();
  touch_->setSwallowTouches(true);
  touch_->onTouchBegan = std::move(began);
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touch_, owner);
}

void OverlayListeners::listenForKeys(std::function<void(KeyCode, Event*)> released) {
  if (key_) return;
  key_ = EventListenerKeyboard::create();
  key_->onKeyReleased = std::move(released);
  EventDispatcher::instance().addEventListenerWithFixedPriority(key_.get(), kKeyPriority);
}
