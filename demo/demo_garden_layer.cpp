/*
 * Builds the garden screen and runs its sound switch. The switch holds no state of its own: the
 * stored setting is read afresh for the picture and for the music, so a toggle writes the setting
 * first and then brings both into line with it. Touches reach the screen through two listeners,
 * the one of DemoScreen for the next button and one added here for the trail.
 */
#include "demo/demo_garden_layer.h"

#include "demo/demo_picture_layer.h"
#include "engine/document/scene_documents.h"
#include "engine/document/timeline.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"

using namespace engine;

namespace {

// The play script checks the setting under this name.
constexpr const char* kMusicKey = "demoMusic";
constexpr const char* kMusic = "sounds/bg.mp3";

// With nothing stored yet this is true, so a first launch plays music.
bool musicOn() {
  return SettingsStore::shared().getBool(kMusicKey, true);
}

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
  addGarden();
  addMusicSwitch();
  addTrail();
  onTap(addPicture("next.png", "next", {890, 70}), [] {
    AudioEngine::shared().playEffect("sounds/selection.mp3", false, 1, 0, 1);
    Director::instance().replaceScene(DemoPictureLayer::createScene(), kDemoFadeSeconds);
  });
  return true;
}

// The nodes and their timeline are loaded separately from one document; running the timeline on
// the garden node joins them.
void DemoGardenLayer::addGarden() {
  Node* garden = SceneDocuments::createNode("DemoGarden.csb");
  addChild(garden);
  Timeline* timeline = SceneDocuments::createTimeline("DemoGarden.csb");
  garden->runAction(timeline);
  timeline->play("wave", true);
}

void DemoGardenLayer::addMusicSwitch() {
  musicSwitch_ =
      MenuItemImage::create("soundOn.png", "soundOn.png", [this](Object*) { toggleMusic(); });
  musicSwitch_->setName("music");
  Menu* menu = Menu::createWithItem(musicSwitch_);
  menu->setName("menu");
  // From {480, 320} this offset puts the switch at {890, 570}, straight above the next button.
  musicSwitch_->setPosition(410, 250);  // the menu sits at the centre of the screen
  addChild(menu, 1);
  // Replaces the two placeholder pictures above with the ones for the stored setting.
  showMusicState();
  if (musicOn()) AudioEngine::shared().playBackgroundMusic(kMusic, true);
}

void DemoGardenLayer::addTrail() {
  trail_ = ParticleSystem::create("particles/moveParticle.plist");
  trail_->setName("trail");
  // No sparkles until a touch begins and resets the system.
  trail_->stopSystem();
  addChild(trail_, 2);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* touch, Event*) {
    // Moved before the restart, so the new trail starts at the finger and not where the last touch
    // ended.
    trail_->setPosition(touch->getLocation());
    trail_->resetSystem();
    // Claiming the touch is what brings the moved and ended calls below.
    return true;
  };
  listener->onTouchMoved = [this](Touch* touch, Event*) {
    trail_->setPosition(touch->getLocation());
  };
  listener->onTouchEnded = [this](Touch*, Event*) { trail_->stopSystem(); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
}

void DemoGardenLayer::showMusicState() {
  const char* picture = musicOn() ? "soundOn.png" : "soundOff.png";
  musicSwitch_->setNormalImage(Sprite::create(picture));
  musicSwitch_->setSelectedImage(Sprite::create(picture));
}

void DemoGardenLayer::toggleMusic() {
  // Written before the calls below, which read it back: from true, false is stored, soundOff.png
  // appears and the music stops.
  SettingsStore::shared().setBool(kMusicKey, !musicOn());
  showMusicState();
  if (musicOn()) {
    AudioEngine::shared().playBackgroundMusic(kMusic, true);
  } else {
    AudioEngine::shared().stopBackgroundMusic();
  }
}
