/*
 * Shows a station's reward popup and takes the player home, to a replay or to the next station.
 * init loads the popup with its particles stopped and its buttons dead; showLevel then plays the
 * animation and sets ready_, which onTouchBegan waits for. A hit button goes through leaveTo,
 * which uses leaveScreen to write the progress pointer, restore the music and change scene.
 */
#include "scenes/level_up.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/core/log.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "scenes/leave_screen.h"
#include "scenes/node_hit.h"
#include "scenes/scene_factory.h"
#include "scenes/selection.h"
#include "scenes/sound_paths.h"
#include "scenes/station_navigation.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kPopupFile = "levelUpMenu.csb";
constexpr const char* kRewardSound = "sounds/congradulation.mp3";
constexpr int kDanceStage = 9;
constexpr int kPopupZ = 15;
// Below ExitDialog::kGlobalZ (20), so the exit confirmation still draws over the popup.
constexpr float kPopupGlobalZ = 10;  // above everything of the station

// Null when the popup has no such node or it is no particle system; startParticle accepts that, so
// only the effect is lost.
ParticleSystem* stoppedParticle(Node* popup, const std::string& name) {
  auto* system = dynamic_cast<ParticleSystem*>(childNamed(popup, name));
  if (system) system->stopSystem();
  return system;
}

void startParticle(ParticleSystem* system) {
  if (system) system->resetSystem();
}

}  // namespace

LevelUp* LevelUp::createLevelUp(Menu* menu, Layer* hostLayer, int stationNumber) {
  return create(menu, hostLayer, stationNumber);
}

LevelUp* LevelUp::create(Menu* menu, Layer* hostLayer, int stationNumber) {
  return createInitialised<LevelUp>(menu, hostLayer, stationNumber);
}

// The host owns the popup as its child, so the popup keeps no reference to it.
bool LevelUp::init(Menu* menu, Layer* /*hostLayer*/, int stationNumber) {
  if (!Layer::init()) return false;
  stationNumber_ = stationNumber;

  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
  ready_ = false;

  popup_ = SceneDocuments::createNode(kPopupFile);
  // The popup never turns this menu back on: its buttons all lead to a newly built scene.
  if (menu) {
    menu->setEnabled(false);
    menu->setVisible(false);
  }
  popup_->setPosition(480, 320);
  popup_->setAnchorPoint({0.5f, 0.5f});
  popup_->setScale(1.0f);
  addChild(popup_, kPopupZ);
  popup_->setGlobalZOrder(kPopupGlobalZ);

  timeline_ = SceneDocuments::createTimeline(kPopupFile);
  popup_->runAction(timeline_);

  home_ = childNamed(popup_, "home");
  next_ = childNamed(popup_, "next_btn");
  replay_ = childNamed(popup_, "replay");
  childAtPath(popup_, {"popup", "Text"});  // "TextAni" animates it
  hearts_[0] = stoppedParticle(popup_, "heart0");
  hearts_[1] = stoppedParticle(popup_, "heart1");
  stoppedParticle(popup_, "star");
  return true;
}

void LevelUp::showLevel() {
  // The delays add up from the call: first heart at 0.33 s, sound and second heart at 0.48 s,
  // buttons live at 1.48 s.
  runAction(Sequence::create({
      CallFunc::create([this] { timeline_->play("ToyRewardGiven", false); }),
      DelayTime::create(0.33),
      CallFunc::create([this] { startParticle(hearts_[0]); }),
      DelayTime::create(0.15),
      CallFunc::create([this] {
        playEffect(kRewardSound);
        startParticle(hearts_[1]);
      }),
      DelayTime::create(1.0),
      CallFunc::create([this] {
        timeline_->play("TextAni", true);
        ready_ = true;
      }),
  }));
}

Scene* LevelUp::createSceneForNumber(int number) {
  return createSceneForStation(number);
}

void LevelUp::runSceneNumber(int number) {
  if (Scene* scene = createSceneForNumber(number)) runScene(scene);
}

// Station 0 stands for the selection scene. The pointer gets the station being left, not the
// target: next on station 4 writes 4 and opens 5. Effects are not stopped, as that would cut off
// the selection sound.
void LevelUp::leaveTo(int station, bool writesPointer) {
  // The popup's own touch has played the selection sound already.
  Leaving leaving{.lockTouch = false, .stopEffects = false, .selectionSound = false};
  if (writesPointer) leaving.pointer = stationNumber_;
  leaveScreen(*this, leaving, [this, station] {
    restoreMusicAfterStage();
    return station == 0 ? GamePlaySceneSelection::createScene() : createSceneForNumber(station);
  });
}

bool LevelUp::onTouchBegan(Touch* touch, Event* /*event*/) {
  if (!ready_) return false;
  const Vec2 point = convertTouchToNodeSpace(touch->getLocation());
  playEffect(sounds::kSelection);
  if (buttonAnswers(this, home_, point)) {
    leaveTo(0, true);
  } else if (buttonAnswers(this, replay_, point)) {
    // Replay leaves the progress pointer as it was.
    leaveTo(stationNumber_, false);
  } else if (buttonAnswers(this, next_, point)) {
    leaveTo(stationNumber_ + 1, true);
  }
  return false;
}

// Runs inside makeNext, so it reads the pointer leaveScreen has just written: home or next from
// station 9 finds 9 and starts kMusic. On replay it reads the older stored value, or
// stationNumber_ when none is stored.
void LevelUp::restoreMusicAfterStage() {
  if (SettingsStore::shared().getInt(keys::kHandPointerPosition, stationNumber_) == kDanceStage) {
    playbackGroundMusic(sounds::kMusic);
  }
}
