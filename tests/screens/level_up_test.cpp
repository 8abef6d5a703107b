// The reward popup: its layout over the station, the reward animation during which touches do
// nothing, the selection sound on every later touch, home, replay and next with the progress
// pointer and the music after the dance stage, a hidden next button, and the station table.
#include <gtest/gtest.h>

#include "engine/platform/audio_engine.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "hosts/headless/node_path.h"
#include "scenes/level_up.h"
#include "screens/navigation_fixture.h"
#include "stations/station_registry.h"

using namespace engine;

namespace {

// showLevel: the popup comes in, hearts, the reward sound, then the buttons answer.
constexpr double kAnimatingSeconds = 1.4;
// Leaves 0.2 s beyond the animating time, six frames at 30 a second, so a test that starts from
// here is clear of the moment when touches begin to answer.
constexpr double kReadySeconds = 1.6;
constexpr const char* kSelectionSound = "sounds/selection.mp3";

class LevelUpTest : public NavigationTest {
 protected:
  // A station stand-in with the popup for `station` opened on it, as a finish step does.
  HeadlessHost& openPopup(int station, Menu* menu = nullptr) {
    // Station and menu are captured by value, so the builder does not depend on this call's
    // locals. The host layer has to be the scene's first child, because popup() looks for the
    // popup there.
    return openScreen([station, menu] {
      Scene* scene = Scene::create();
      Layer* host = Layer::create();
      scene->addChild(host);
      if (menu) host->addChild(menu);
      LevelUp* popup = LevelUp::createLevelUp(menu, host, station);
      host->addChild(popup, 20);
      popup->showLevel();
      return scene;
    });
  }
  // Runs the clock past the reward animation. Tests of the buttons start here, tests of the
  // animation itself start from openPopup.
  HeadlessHost& openReadyPopup(int station) {
    HeadlessHost& game = openPopup(station);
    game.advanceSeconds(kReadySeconds);
    return game;
  }
  // Searches the direct children of the running scene's first child, which is the host layer from
  // openPopup. It finds the popup only while that scene runs, so tests fetch popup nodes before
  // they leave the screen.
  LevelUp* popup() const {
    for (Node* child :
         Director::instance().getRunningScene()->getChildren().front()->getChildren()) {
      if (auto* found = dynamic_cast<LevelUp*>(child)) return found;
    }
    return nullptr;
  }
  Node* popupChild(const std::string& name) const {
    return findNodeByPath(popup(), "@levelUpMenu/" + name);
  }
  // Touches the screen at the node's centre instead of calling its callback, so a popup that is
  // still animating or a button that is hidden gets the chance to refuse.
  void tapPopup(const std::string& name) { host().tap(centreOnScreen(popupChild(name))); }
  // The cast is to a reference, so it throws std::bad_cast if the shared engine is not the
  // recording one.
  static RecordingAudioEngine& audio() {
    return dynamic_cast<RecordingAudioEngine&>(AudioEngine::shared());
  }
};

TEST_F(LevelUpTest, PopupLiesAboveTheStationAndHidesAMenuPassedIn) {
  Menu* menu = Menu::create();
  // The menu is made before the scene that will own it, and the test still reads it after the
  // popup has hidden it, so the test holds its own reference until the release at the end.
  menu->retain();
  openPopup(3, menu);
  Node* root = findNodeByPath(popup(), "@levelUpMenu");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(popup()->getLocalZOrder(), 20);
  EXPECT_EQ(root->getLocalZOrder(), 15);
  EXPECT_EQ(root->getGlobalZOrder(), 10.0f);
  EXPECT_EQ(root->getPosition(), Vec2(480, 320));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(menu->isEnabled());
  menu->release();
}

TEST_F(LevelUpTest, RewardPlaysHeartsAndTheSoundWhileTouchesDoNothing) {
  // Zero counts from the start of the host: the reward sound must be the only sound so far, with
  // none from opening the popup.
  const std::size_t mark = 0;
  HeadlessHost& game = openPopup(3);
  auto* heart0 = dynamic_cast<ParticleSystem*>(popupChild("heart0"));
  auto* heart1 = dynamic_cast<ParticleSystem*>(popupChild("heart1"));
  ASSERT_TRUE(heart0 && heart1);
  EXPECT_FALSE(heart0->isActive());
  EXPECT_FALSE(heart1->isActive());
  EXPECT_FALSE(dynamic_cast<ParticleSystem*>(popupChild("star"))->isActive());

  // The hearts start one after the other. At 0.4 s only the first is active, and by 0.6 s the
  // second has joined it and the reward sound has played once.
  game.advanceSeconds(0.4);
  EXPECT_TRUE(heart0->isActive());
  EXPECT_FALSE(heart1->isActive());
  game.advanceSeconds(0.2);
  EXPECT_TRUE(heart1->isActive());
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/congradulation.mp3"});

  // Already 0.6 s have passed, so this runs about 0.73 s more, and the two frames of the tap bring
  // the clock to 1.4 s, the last moment at which a touch must still be refused.
  game.advanceSeconds(kAnimatingSeconds - 0.6 - 2.0 / 30);  // the tap takes two frames
  tapPopup("home");
  EXPECT_FALSE(popup()->isReady());
  EXPECT_EQ(soundsSince(mark).size(), 1u) << "not even the selection sound";
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(pointerSetting(), -1);
}

TEST_F(LevelUpTest, ReadyPopupPlaysTheSelectionSoundOnEveryTouch) {
  HeadlessHost& game = openReadyPopup(3);
  EXPECT_TRUE(popup()->isReady());
  const std::size_t mark = soundMark();
  // Two points near opposite corners, away from the buttons: the popup itself answers with the
  // sound, once for each tap.
  game.tap(Vec2(60, 600));
  game.tap(Vec2(900, 40));
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kSelectionSound, kSelectionSound}));
  EXPECT_FALSE(Director::instance().isInTransition()) << "outside the buttons nothing else";
  EXPECT_EQ(pointerSetting(), -1);
}

TEST_F(LevelUpTest, HomeRecordsTheStationAndOpensTheMap) {
  openReadyPopup(3);
  tapPopup("home");
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
  EXPECT_EQ(pointerSetting(), 3);
}

TEST_F(LevelUpTest, NextRecordsTheStationAndOpensTheFollowingOne) {
  openReadyPopup(4);
  tapPopup("next_btn");
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp");
  // The pointer holds the station just finished, 4, and not the one that opens, 5.
  EXPECT_EQ(pointerSetting(), 4);
}

TEST_F(LevelUpTest, ReplayDoesNotWriteThePointer) {
  // The stored 2 differs from the station being replayed, 5, so a write by the replay button would
  // show.
  SettingsStore::shared().setInt(keys::kHandPointerPosition, 2);
  openReadyPopup(5);
  tapPopup("replay");
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp");
  EXPECT_EQ(pointerSetting(), 2);
}

TEST_F(LevelUpTest, HiddenNextDoesNotAnswer) {
  HeadlessHost& game = openReadyPopup(4);
  Node* next = popupChild("next_btn");
  // The point is taken while the button is still shown, so the tap lands exactly where it used to
  // answer.
  const Vec2 where = centreOnScreen(next);
  next->setVisible(false);
  const std::size_t mark = soundMark();
  game.tap(where);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kSelectionSound});
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(pointerSetting(), -1);
}

// Leaving the dance stage's popup brings the game's track back, as the stage played its own;
// the pointer read is the one after the button's own write.
struct StageMusicCase {
  const char* button;
  int storedBefore;  // -1: absent, which reads as the station's own number
  bool restarts;
};

class LevelUpStageMusicTest : public LevelUpTest,
                              public ::testing::WithParamInterface<StageMusicCase> {};

TEST_P(LevelUpStageMusicTest, MusicComesBackOnlyWhenThePointerHoldsTheDanceStage) {
  const StageMusicCase& c = GetParam();
  if (c.storedBefore >= 0) {
    SettingsStore::shared().setInt(keys::kHandPointerPosition, c.storedBefore);
  }
  openReadyPopup(9);
  // Drops what was recorded while the popup opened, so the check below looks at the effect of the
  // button.
  audio().clearCalls();
  tapPopup(c.button);
  // Read straight after the tap, without waiting for the fade, so the track comes from the button
  // and not from the screen it leads to.
  EXPECT_EQ(audio().currentMusic(), c.restarts ? "sounds/bg.mp3" : "");
}

// Home and next replace the stored 4 with 9 before the pointer is read, so the track returns.
// Replay writes nothing: a stored 4 stays 4 and the music stays off, while 9 or an absent value
// reads as 9.
INSTANTIATE_TEST_SUITE_P(FromTheDanceStage, LevelUpStageMusicTest,
                         ::testing::Values(StageMusicCase{"home", 4, true},
                                           StageMusicCase{"next_btn", 4, true},
                                           StageMusicCase{"replay", 9, true},
                                           StageMusicCase{"replay", 4, false},
                                           StageMusicCase{"replay", -1, true}));

TEST_F(LevelUpTest, StationTableAnswersOnlyStationNumbers) {
  openReadyPopup(3);
  for (int number : {0, 11, -1}) {
    popup()->runSceneNumber(number);
    // One frame gives a scene change time to begin, so the checks would notice one.
    host().advanceFrames(1);
    EXPECT_FALSE(Director::instance().isInTransition()) << number;
    EXPECT_EQ(runningLayer(), "Layer") << number;
  }
  for (int number = kFirstStation; number <= kLastStation; ++number) {
    Ref<Scene> scene = LevelUp::createSceneForNumber(number);
    ASSERT_TRUE(scene) << number;
    // The expected layer comes from the registry: a station with a factory must give the same
    // layer as its own scene, and a number without one must lead to the station map.
    const std::string expected =
        stationFactory(number) ? mainLayerClassName(Ref<Scene>(createStationScene(number)).get())
                               : "GamePlaySceneSelection";
    EXPECT_EQ(mainLayerClassName(scene.get()), expected) << number;
  }
}

}  // namespace
