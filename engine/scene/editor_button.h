// EditorButton: a picture button as laid out in editor scene files, with normal, pressed and
// disabled pictures and a touch-event callback.
//
// It listens for touches itself (scene-graph priority) and takes a touch that begins inside its
// bounding box while it is enabled and it and its ancestors are visible; the touch is swallowed.
// The callback hears Began on touch-down, Moved for every move, then Ended when released inside
// or Canceled when released outside or when the touch is cancelled. The pressed picture shows
// while the touch is inside.
#pragma once

#include <functional>
#include <string>

#include "engine/input/event_listener.h"
#include "engine/scene/sprite.h"

namespace engine {

class EditorButton : public Sprite {
 public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Object* sender, TouchEventType type)>;

  // Empty pressed or disabled paths show the normal picture in that state.
  static EditorButton* create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
  EditorButton();

  void loadTextures(const std::string& normal, const std::string& pressed = "",
                    const std::string& disabled = "");
  void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isHighlighted() const { return highlighted_; }
  void setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

 private:
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled();
  bool hits(Vec2 worldPoint) const;
  void setHighlighted(bool highlighted);
  void showCurrentPicture();
  void notify(TouchEventType type);

  Ref<Texture> normal_, pressed_, disabled_;
  bool enabled_ = true;
  bool highlighted_ = false;
  TouchCallback callback_;
  Ref<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
