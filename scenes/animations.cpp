#include "scenes/animations.h"

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr double kSceneFadeSeconds = 0.5;

// The dialog holding the touch lock, if any; a destroyed one holds nothing.
WeakRef<Object>& lockHolder() {
  static WeakRef<Object> holder;
  return holder;
}

bool lockIsHeld() {
  return lockHolder().get() != nullptr;
}

}  // namespace

Animations::Animations() {
  SettingsStore& store = SettingsStore::shared();
  // The lock closes as a screen leaves and opens as the next is built, two commits a scene
  // change. A relaunch after a killed process must find it as it was left, but a change lost
  // with the machine's power costs nothing (every screen opens it), so it skips the disk sync.
  store.setDurability(keys::kTouchState, SettingsStore::Durability::SurvivesProcessKill);
  if (!lockIsHeld()) store.setBool(keys::kTouchState, true);
}

Animations::~Animations() = default;

void Animations::runScene(Scene* scene) {
  Director::instance().replaceScene(scene, kSceneFadeSeconds);
}

void Animations::runWithInterScene(Scene* scene) {
  runScene(scene);
}

void Animations::enableSceneTouch() {
  if (lockIsHeld()) return;
  SettingsStore::shared().setBool(keys::kTouchState, true);
}

void Animations::disableSceneTouch() {
  SettingsStore::shared().setBool(keys::kTouchState, false);
}

bool Animations::isSceneTouchEnable() {
  return SettingsStore::shared().getBool(keys::kTouchState, true);
}

void Animations::holdSceneTouch() {
  lockHolder() = WeakRef<Object>(this);
  disableSceneTouch();
}

void Animations::releaseSceneTouch() {
  if (lockHolder().get() == this) lockHolder().reset();
}

void Animations::scaleUpDown(Node* node, float seconds, float scaleA, float scaleB) {
  auto* pulse = Sequence::create({DelayTime::create(seconds), ScaleTo::create(seconds, scaleA),
                                  DelayTime::create(seconds), ScaleTo::create(seconds, scaleB)});
  node->runAction(RepeatForever::create(EaseAction::create(EaseKind::BounceInOut, pulse)));
}

void Animations::shakeNodeEase(Node* node, float dx, float dy, float seconds) {
  auto* shake = Sequence::create(
      {MoveBy::create(seconds, Vec2(dx, dy)), MoveBy::create(seconds, Vec2(-dx, -dy))});
  node->runAction(RepeatForever::create(EaseAction::create(EaseKind::ExponentialInOut, shake)));
}
