// OverlayListeners: the input both promotion overlays take — a swallowing one-touch listener bound
// to the overlay (it goes when the overlay leaves the tree) and a back-key listener at a fixed
// priority, which has no node to go with and is removed when this object is destroyed.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/input/event_listener.h"

namespace engine {
class Node;
}  // namespace engine

class OverlayListeners {
 public:
  OverlayListeners() = default;
  OverlayListeners(const OverlayListeners&) = delete;
  OverlayListeners& operator=(const OverlayListeners&) = delete;
  ~OverlayListeners();

  // Touches on `owner`, at its scene-graph priority.
  void listenForTouches(engine::Node* owner,
                        std::function<bool(engine::Touch*, engine::Event*)> began);
  // The back key; a second call does nothing.
  void listenForKeys(std::function<void(engine::KeyCode, engine::Event*)> released);
  // True once the overlay's screen has begun to leave: every screen removes all listeners
  // before it goes, and the main menu stays up a second after that. A document answer that
  // comes then is dropped, as one for a screen that is gone.
  bool screenIsLeaving() const { return touch_ && !touch_->isRegistered(); }

 private:
  engine::Ref<engine::EventListenerTouchOneByOne> touch_;
  engine::Ref<engine::EventListenerKeyboard> key_;
};
