/*
 * Builds the garden screen from pictures and tap handlers on top of DemoScreen. The stored setting
 * is the only record of the switch's state: a tap flips it, and the picture is then redrawn from
 * it.
 */
#include "hosts/desktop/demo_garden_layer.h"

#include "engine/action/composite_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "hosts/desktop/demo_picture_layer.h"

using namespace engine;

namespace {

constexpr const char* kMusicKey = "demoMusic";

}  // namespace

Scene* DemoGardenLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(create());
  return scene;
}

DemoGardenLayer* DemoGardenLayer::create() {
  auto* layer = makeAutoreleased<DemoGardenLayer>();
  layer->init();
  return layer;
}

bool DemoGardenLayer::init() {
  if (!DemoScreen::init()) return false;
  addPicture("frame.png", "background", {480, 320});
  Sprite* hand = addPicture("hand-XS.png", "hand", {280, 320});
  // Starting at x 280, the hand reaches 680 after 1.5 seconds and is back at 280 after 3. The two
  // moves cancel out, so repeating them causes no drift.
  hand->runAction(RepeatForever::create(
      Sequence::create({MoveBy::create(1.5, {400, 0}), MoveBy::create(1.5, {-400, 0})})));

  // The sprite must be assigned before showMusicSwitch, which uses the pointer without a check.
  musicSwitch_ = addPicture("soundOn.png", "music", {890, 570});
  showMusicSwitch();
  onTap(musicSwitch_, [this] { toggleMusic(); });

  Sprite* next = addPicture("next.png", "next", {890, 70});
  onTap(next, [] {
    Director::instance().replaceScene(DemoPictureLayer::createScene(), kDemoFadeSeconds);
  });
  return true;
}

void DemoGardenLayer::showMusicSwitch() {
  const bool on = SettingsStore::shared().getBool(kMusicKey, true);
  musicSwitch_->setTexture(on ? "soundOn.png" : "soundOff.png");
}

void DemoGardenLayer::toggleMusic() {
  SettingsStore& settings = SettingsStore::shared();
  // The default of true must match the one in showMusicSwitch; with it, the first tap on a fresh
  // store writes false.
  settings.setBool(kMusicKey, !settings.getBool(kMusicKey, true));
  showMusicSwitch();
}
