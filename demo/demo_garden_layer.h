// DemoGardenLayer: the demonstration's first screen. A hand waves and a flower turns (the
// timeline "wave" of the scene document "DemoGarden.csb"); a trail of sparkles follows the
// finger; the menu's sound switch turns the music off and on and keeps its state in the setting
// "demoMusic"; the next button plays the selection sound and fades to the picture screen.
#pragma once

#include "demo/demo_screen.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"

class DemoGardenLayer : public DemoScreen {
 public:
  static engine::Scene* createScene();
  static DemoGardenLayer* create();
  bool init() override;

 private:
  void addGarden();
  void addMusicSwitch();
  void addTrail();
  void showMusicState();
  void toggleMusic();

  engine::MenuItemImage* musicSwitch_ = nullptr;
  engine::ParticleSystem* trail_ = nullptr;
};
