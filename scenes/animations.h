// Animations: the scene change, the app-wide touch lock and the motion helpers that every
// screen shares. The touch lock lives in the settings store ("touchState"), so it is one switch
// for every layer; constructing any screen opens it, unless an open dialog holds it.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "scenes/load_banner.h"

class Animations : public loadBanner {
 public:
  Animations();
  ~Animations() override;

  // Replaces the running scene with a 0.5 s fade through black.
  void runScene(engine::Scene* scene);
  // The same fade; the name stations use when they leave through home or next.
  void runWithInterScene(engine::Scene* scene);

  // Opens the lock, unless a dialog holds it (below).
  void enableSceneTouch();
  void disableSceneTouch();
  bool isSceneTouchEnable();

  // A modal dialog holds the lock while it is open: it locks, and until it lets go (or is
  // destroyed) nothing under it opens the lock again, not a step that ends nor a popup or screen
  // being built. Letting go leaves the lock locked; the dialog opens it when it is ready.
  void holdSceneTouch();
  void releaseSceneTouch();

  // Forever: bounce-eased wait t, scale to a over t, wait t, scale to b over t.
  void scaleUpDown(engine::Node* node, float seconds, float scaleA, float scaleB);
  // Forever: exponentially eased move by (dx, dy) over t and back over t.
  void shakeNodeEase(engine::Node* node, float dx, float dy, float seconds);
};
