// Policy: the first-start scene. Writes the launch defaults into the settings store, shows
// nothing, and 0.4 s after its entrance moves on to the next screen of the start chain.
#pragma once

#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "scenes/load_ad.h"

class Policy : public loadAd {
 public:
  static engine::Scene* createScene();
  static Policy* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;

  // A first-start scene takes no input.
  bool onTouchBegan(engine::Touch*, engine::Event*) override { return false; }
  void eventHandler(engine::Object* /*sender*/) {}
};
