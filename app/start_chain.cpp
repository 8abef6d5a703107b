#include "app/start_chain.h"

#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"

namespace {

// Stands in for the main menu until it lands: the sound button, so the switch can be tried.
class SoundCheck : public loadAd {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    addSoundButton(60, 550, this);
    return true;
  }
  void onEnter() override {
    loadAd::onEnter();
    playbackGroundMusic("sounds/bg.mp3");
  }
};

}  // namespace

engine::Scene* createSceneAfterPolicy() {
  return sceneWithLayer(engine::Scene::create(), createInitialised<SoundCheck>());
}
