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

 private:
  engine::Ref<engine::EventListenerTouchOneByOne> touch_;
  engine::Ref<engine::EventListenerKeyboard> key_;
};
