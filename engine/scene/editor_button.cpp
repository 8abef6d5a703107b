/*
 * Turns touches into button states, pictures and callback events. The listener made in the
 * constructor feeds the touch handlers, which update the highlight first and then call notify, so
 * the callback finds the button in its new state. The picture is worked out afresh from enabled_,
 * highlighted_ and the loaded textures whenever one of them changes, so code that sets these must
 * go through the setters or call showCurrentPicture.
 */
#include "engine/scene/editor_button.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/texture_cache.h"

namespace engine {

EditorButton* EditorButton::create(const std::string& normal, const std::string& pressed,
                                   const std::string& disabled) {
  EditorButton* button = makeAutoreleased<EditorButton>();
  button->loadTextures(normal, pressed, disabled);
  return button;
}

EditorButton::EditorButton() {
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
  listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
  listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
  listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
}

void EditorButton::loadTextures(const std::string& normal, const std::string& pressed,
                                const std::string& disabled) {
  auto load = [](const std::string& path) {
    return path.empty() ? nullptr : TextureCache::instance().addImage(path);
  };
  normal_ = load(normal);
  pressed_ = load(pressed);
  disabled_ = load(disabled);
  showCurrentPicture();
}

void EditorButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Drops the pressed look at once, though a touch may still be down. If that touch is released
  // while the button is disabled, the callback hears Canceled.
  if (!enabled) highlighted_ = false;
  showCurrentPicture();
}

void EditorButton::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  showCurrentPicture();
}

void EditorButton::showCurrentPicture() {
  Texture* shown = normal_.get();
  // Disabled wins over pressed, and a state without a picture of its own falls back to the normal
  // one.
  if (!enabled_ && disabled_) {
    shown = disabled_.get();
  } else if (highlighted_ && pressed_) {
    shown = pressed_.get();
  }
  if (shown != getTexture()) setTexture(shown);
}

bool EditorButton::hits(Vec2 worldPoint) const {
  const Node* parent = getParent();
  // The bounding box is in the parent's space, so the point is converted to that space and not to
  // the button's own.
  const Vec2 inParent = parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
  return getBoundingBox().containsPoint(inParent);
}

bool EditorButton::onTouchBegan(Touch* touch) {
  // Returning false declines the touch: no highlight, and no event for the callback.
  if (!enabled_ || !isTouchable(this) || !hits(touch->getLocation())) return false;
  setHighlighted(true);
  notify(TouchEventType::Began);
  return true;
}

void EditorButton::onTouchMoved(Touch* touch) {
  setHighlighted(enabled_ && hits(touch->getLocation()));
  notify(TouchEventType::Moved);
}

void EditorButton::onTouchEnded(Touch* touch) {
  const bool inside = enabled_ && hits(touch->getLocation());
  setHighlighted(false);
  notify(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void EditorButton::onTouchCancelled() {
  setHighlighted(false);
  notify(TouchEventType::Canceled);
}

void EditorButton::notify(TouchEventType type) {
  if (!callback_) return;
  Ref<EditorButton> keep(this);  // the callback may remove the button
  // The copy lets the callback register another one in its place without destroying the function
  // that is running.
  TouchCallback callback = callback_;
  callback(this, type);
}

}  // namespace engine
