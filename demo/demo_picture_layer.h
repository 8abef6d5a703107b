// DemoPictureLayer: the demonstration's second screen: a picture and a home button; the home
// button and the back key fade back to the garden.
#pragma once

#include "demo/demo_screen.h"
#include "engine/scene/scene.h"

class DemoPictureLayer : public DemoScreen {
 public:
  static engine::Scene* createScene();
  static DemoPictureLayer* create();
  bool init() override;

 private:
  static void goHome();
};
