// The scene base chain: the factory, the touch lock, the scene change and the motion helpers.
#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// A screen of the chain that counts its lifecycle.
class ProbeScreen : public loadAd {
 public:
  // Static, so that the counts can still be read once the screens are gone. They run on from
  // screen to screen until start() zeroes them.
  static inline int destroyed = 0;
  static inline int entrances = 0;
  bool failInit = false;

  ~ProbeScreen() override { ++destroyed; }
  bool init() override { return !failInit && Layer::init(); }
  // Sets the flag first, so init(true) returns false before Layer::init() is reached: a screen
  // that fails halfway through its creation.
  bool init(bool fail) {
    failInit = fail;
    return init();
  }
  void onEnterTransitionDidFinish() override {
    loadAd::onEnterTransitionDidFinish();
    ++entrances;
  }
  static Scene* createScene() {
    return sceneWithLayer(Scene::create(), createInitialised<ProbeScreen>());
  }
};

class SceneChainTest : public HeadlessTest {
 protected:
  // The counters are zeroed before the host starts, so the first screen's own entrance is counted
  // from nought.
  HeadlessHost& start() {
    ProbeScreen::destroyed = 0;
    ProbeScreen::entrances = 0;
    return startHost(SceneApplication::factory([] { return ProbeScreen::createScene(); }));
  }
  // The cast is unchecked: it holds only while the running scene came from createScene(), whose
  // first child is the probe. Until a fade's swap this is still the outgoing screen.
  static ProbeScreen* screen() {
    return static_cast<ProbeScreen*>(Director::instance().getRunningScene()->getChildren()[0]);
  }
};

TEST_F(SceneChainTest, FailingInitDestroysTheHalfBuiltScreen) {
  start();
  const int before = ProbeScreen::destroyed;
  // No frame runs between this call and the check, so the failed screen must be gone when the call
  // returns, not at a later emptying of the release pool.
  EXPECT_EQ(createInitialised<ProbeScreen>(true), nullptr);
  EXPECT_EQ(ProbeScreen::destroyed, before + 1);
}

TEST_F(SceneChainTest, TouchLockIsOneSwitchThatEveryConstructionReopens) {
  start();
  ProbeScreen* first = screen();
  Ref<ProbeScreen> popup = createInitialised<ProbeScreen>();
  first->disableSceneTouch();
  first->disableSceneTouch();
  EXPECT_FALSE(popup->isSceneTouchEnable()) << "a lock set by one layer holds for every layer";
  popup->enableSceneTouch();  // one enable undoes any number of disables
  EXPECT_TRUE(first->isSceneTouchEnable());

  first->disableSceneTouch();
  Ref<ProbeScreen> next = createInitialised<ProbeScreen>();
  EXPECT_TRUE(first->isSceneTouchEnable()) << "building a screen opens the lock";
  // The lock lives in the settings store, where true means open.
  EXPECT_TRUE(SettingsStore::shared().getBool(keys::kTouchState));
}

TEST_F(SceneChainTest, AHeldLockOpensOnlyOnceItsHolderLetsGo) {
  start();
  ProbeScreen* screenUnder = screen();
  Ref<ProbeScreen> dialog = createInitialised<ProbeScreen>();
  // A hold is stronger than disableSceneTouch(): it shuts the lock and also keeps it shut against
  // every enable, the holder's own included, until it is released.
  dialog->holdSceneTouch();
  EXPECT_FALSE(screenUnder->isSceneTouchEnable());
  screenUnder->enableSceneTouch();
  dialog->enableSceneTouch();
  Ref<ProbeScreen> builtUnder = createInitialised<ProbeScreen>();
  EXPECT_FALSE(screenUnder->isSceneTouchEnable()) << "no enable and no new screen opens it";
  dialog->releaseSceneTouch();
  EXPECT_FALSE(screenUnder->isSceneTouchEnable()) << "letting go leaves it locked";
  screenUnder->enableSceneTouch();
  EXPECT_TRUE(screenUnder->isSceneTouchEnable());

  dialog->holdSceneTouch();
  dialog.reset();
  host().advanceFrames(
      1);  // the release pool lets it go: destroyed while holding, it holds nothing
  screenUnder->enableSceneTouch();
  EXPECT_TRUE(screenUnder->isSceneTouchEnable());
}

TEST_F(SceneChainTest, BothSceneChangesFadeForHalfASecond) {
  HeadlessHost& game = start();
  // The second pass leaves from the screen the first one brought in, so a fade must be over before
  // the loop goes round.
  for (bool inter : {false, true}) {
    ProbeScreen* old = screen();
    const int entrances = ProbeScreen::entrances;
    Scene* next = ProbeScreen::createScene();
    inter ? old->runWithInterScene(next) : old->runScene(next);
    // At 30 frames a second the half-second fade takes 15 frames, stepped here as 7 + 1 + 6 + 1.
    // Frame 7 is at 0.233 s, just short of the middle, and frame 8 at 0.267 s is the first past
    // it; frame 14 is at 0.467 s and frame 15 at 0.5 s.
    game.advanceFrames(7);
    EXPECT_EQ(Director::instance().getRunningScene(), old->getParent()) << "before the swap";
    game.advanceFrames(1);  // 0.25 s: the swap
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    game.advanceFrames(6);
    EXPECT_EQ(ProbeScreen::entrances, entrances) << "entrance not finished before 0.5 s";
    game.advanceFrames(1);  // 0.5 s
    EXPECT_EQ(ProbeScreen::entrances, entrances + 1);
    EXPECT_FALSE(Director::instance().isInTransition());
  }
}

TEST_F(SceneChainTest, MotionHelpersRunForever) {
  HeadlessHost& game = start();
  ProbeScreen* layer = screen();
  Node* pulsing = Node::create();
  Node* bobbing = Node::create();
  bobbing->setPosition(100, 100);
  layer->addChild(pulsing);
  layer->addChild(bobbing);
  layer->scaleUpDown(pulsing, 0.3f, 1.1f, 1.0f);
  // Half a second down by 5, from 100 to 95, then half a second back.
  layer->shakeNodeEase(bobbing, 0, -5, 0.5f);
  game.advanceSeconds(0.5);
  EXPECT_NEAR(bobbing->getPositionY(), 95, 0.01) << "moved down after one half";
  game.advanceSeconds(0.5);
  EXPECT_NEAR(bobbing->getPositionY(), 100, 0.01) << "and back";
  game.advanceSeconds(11.0);  // 12 s in all: ten whole pulses of 1.2 s
  EXPECT_NEAR(pulsing->getScale(), 1.0f, 0.01);
  // A pulse that had stopped could also rest at scale 1, so the action count is what shows the
  // loop still running, and as a single action.
  EXPECT_EQ(pulsing->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(bobbing->getNumberOfRunningActions(), 1u);
}

}  // namespace
