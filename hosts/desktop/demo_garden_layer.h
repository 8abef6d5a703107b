// DemoGardenLayer: the demonstration's first screen. A hand moves to and fro; the sound switch
// turns the music off and on and keeps its state in the setting "demoMusic"; the next button
// plays the selection sound and fades to the picture screen.
#pragma once

#include "engine/scene/scene.h"
#include "hosts/desktop/demo_screen.h"

class DemoGardenLayer : public DemoScreen {
 public:
  static engine::Scene* createScene();
  static DemoGardenLayer* create();
  bool init() override;

 private:
  void showMusicSwitch();
  void toggleMusic();

  engine::Sprite* musicSwitch_ = nullptr;
};
