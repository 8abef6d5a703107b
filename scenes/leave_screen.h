// Leaving a screen: the one way every screen ends its visit before the change of scene. In this
// order: lock touch, stop the screen's actions, stop all effects, play the selection sound,
// remove every event listener, write the progress pointer, start a music track, then build and
// fade to the next scene. The next scene is built after the lock, because building a screen opens
// it again.
#pragma once

#include <functional>
#include <optional>

namespace engine {
class Scene;
}  // namespace engine

class Animations;
class Music;

struct Leaving {
  bool lockTouch = true;
  bool stopActions = false;
  bool stopEffects = true;
  bool selectionSound = true;
  std::optional<int> pointer;   // written to "HandPointerPosition"
  const char* music = nullptr;  // started as the background track
};

// Null `makeNext`: the screen changes scene itself later (the main menu waits for its star).
void leaveScreen(Animations& screen, Music& sound, const Leaving& leaving,
                 const std::function<engine::Scene*()>& makeNext);

// Every screen is both (the scene base chain with the sound mixin).
template <class Screen>
void leaveScreen(Screen& screen, const Leaving& leaving,
                 const std::function<engine::Scene*()>& makeNext) {
  leaveScreen(screen, screen, leaving, makeNext);
}
