/*
 * Shows the station map and turns a tap on a station button into a change of scene. init loads the
 * map document, attaches a listener to each numbered button and reads the saved pointer position,
 * which onEnterTransitionDidFinish uses to choose the pointer's animation. There are two ways out,
 * a station button or the home item, and both end in leaveScreen. busy_ is set by the first
 * accepted station tap and makes later ones do nothing.
 */
#include "scenes/selection.h"

#include <string>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/editor_button.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/texture_cache.h"
#include "scenes/black_band.h"
#include "scenes/exit_menu.h"
#include "scenes/leave_screen.h"
#include "scenes/main_menu.h"
#include "scenes/scene_factory.h"
#include "scenes/station_navigation.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "selection.csb";
constexpr const char* kBirdFile = "selectionAni.csb";
constexpr int kSceneZ = 1;
constexpr int kHomeMenuZ = 100;
// After the cake station, the last one, the pointer starts again at the first.
constexpr int kPointerAfterLastStation = 10;

}  // namespace

Scene* GamePlaySceneSelection::createScene() {
  return sceneWithLayer(Scene::create(), create());
}

GamePlaySceneSelection* GamePlaySceneSelection::create() {
  return createInitialised<GamePlaySceneSelection>();
}

// The order matters: the home menu must exist before the exit menu receives it, and the map must
// be loaded before attachStationButtons searches it.
bool GamePlaySceneSelection::init() {
  if (!Layer::init()) return false;
  TextureCache::instance().removeAllTextures();

  listenForAcceleration();
  listenForTouches(true, false);

  addChild(createBlackBand(), kBlackBandZ);
  busy_ = false;

  homeItem_ = MenuItemImage::create("home.png", "home.png",
                                    [this](Object* sender) { eventHandler(sender); });
  // 72-point buttons, clear of the screen's corner (docs/art-style.md).
  homeItem_->setPosition(60, 52);
  addSoundButton(150, 52, this);
  homeMenu_ = Menu::createWithItem(homeItem_);
  homeMenu_->setPosition(0, 0);
  addChild(homeMenu_, kHomeMenuZ);

  loadSceneNode();
  // Nothing saved counts as 0. A saved 10 becomes 0 in the field only, the store is not rewritten,
  // and "ready_0" is then played; a saved 3 plays "ready_3".
  pointer_ = SettingsStore::shared().getInt(keys::kHandPointerPosition, 0);
  if (pointer_ == kPointerAfterLastStation) pointer_ = 0;
  attachStationButtons();
  // Its first seconds leave the map's touches alone: the station buttons answer from the start.
  if (exitMenu* menu =
          exitMenu::createExitMenu(homeMenu_, this, exitMenu::FirstSeconds::LeaveHostOpen)) {
    addChild(menu, kHomeMenuZ);
  }
  return true;
}

void GamePlaySceneSelection::loadSceneNode() {
  sceneNode_ = SceneDocuments::createNode(kSceneFile);
  addChild(sceneNode_, kSceneZ);
  // Two timelines over the same document let the buttons loop their animation while the pointer
  // plays a different one from the same file.
  buttonTimeline_ = SceneDocuments::runTimelinePaused(sceneNode_, kSceneFile);
  pointerTimeline_ = SceneDocuments::runTimelinePaused(sceneNode_, kSceneFile);
  girls_[0] = loadDancingGirl(sceneNode_, "Girl1", "MainGirl1.csb");
  girls_[1] = loadDancingGirl(sceneNode_, "Girl2", "MainGirl2.csb");

  birds_ = childNamed(sceneNode_, "AniBg");
  birdTimeline_ = SceneDocuments::runTimelinePaused(birds_, kBirdFile);
  birdTimeline_->play("BirdAni", true);
}

// Looks for "button0", "button1" and so on up to kStationButtons - 1. The cast also gives null for
// a node of another type, which is skipped like a missing one.
void GamePlaySceneSelection::attachStationButtons() {
  for (int i = 0; i < kStationButtons; ++i) {
    // A map without some button is allowed: that station simply cannot be chosen here.
    auto* button =
        dynamic_cast<EditorButton*>(findNodeAtPath(sceneNode_, "button" + std::to_string(i)));
    if (!button) continue;
    // Each listener keeps its own copy of the index. The event type is ignored, so the first event
    // of a touch already chooses the station, and busy_ stops the ones that follow.
    button->addTouchEventListener(
        [this, i](Object*, EditorButton::TouchEventType) { onStationButton(i); });
  }
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  // The buttons come in after 1 second. At about 3.67 seconds they change to their loop, and the
  // pointer, the birds and the first girl join in. The second girl's routine runs separately and
  // does not wait.
  runAction(Sequence::create({
      DelayTime::create(1),
      CallFunc::create([this] { buttonTimeline_->play("ButtonCome", false); }),
      DelayTime::create(2.6666),
      CallFunc::create([this] {
        buttonTimeline_->play("ButtonAni", true);
        pointerTimeline_->play("ready_" + std::to_string(pointer_), false);
        if (birds_) birds_->setVisible(true);
        girls_[0].moves->play("MainAni", true);
      }),
  }));
  runAction(danceRoutine(girls_[1].moves));
}

// Once a station is chosen the layer refuses touches as well, although leaveScreen is told not to
// lock them.
bool GamePlaySceneSelection::onTouchBegan(Touch*, Event*) {
  if (!isSceneTouchEnable()) return false;
  return !busy_;
}

// chosen_ is written before the guard, so even a refused event changes it.
void GamePlaySceneSelection::onStationButton(int index) {
  chosen_ = index;
  if (busy_ || !isSceneTouchEnable()) return;
  gameLog("touch is working");
  busy_ = true;
  // Disabled so that the home item cannot start a second change of scene while this one is under
  // way.
  homeMenu_->setEnabled(false);
  if (birds_) birds_->setVisible(false);
  // Buttons count from 0 and stations from 1, so "button3" leads to station 4. The lambda takes
  // this local copy and not chosen_, which a later event of the same touch may still overwrite.
  const int station = chosen_ + 1;
  leaveScreen(*this, {.lockTouch = false, .stopEffects = false},
              [station] { return createSceneForStation(station); });
}

// Stopping the layer's actions also ends the entry sequence if it is still waiting.
void GamePlaySceneSelection::eventHandler(Object* sender) {
  stopAllActions();
  stopAllEffect();
  if (sender != homeItem_) return;
  // Disabled at once, so a second tap cannot ask for the main menu twice.
  homeItem_->setEnabled(false);
  // The actions and effects are stopped above, whichever item was touched.
  leaveScreen(*this, {.lockTouch = false, .stopEffects = false}, &MainMenu::createScene);
}
