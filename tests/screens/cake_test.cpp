// The cake kitchen: steps that answer only in their turn, the oven's two taps, decorations that
// stack by grid, serving in order, home from every state, the station's own reward popup and its
// photo, and a failed photo that gives the child the popup back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "screens/station_fixture.h"
#include "stations/cake.h"
#include "support/timed_step.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kCake = 10;
constexpr double kIntroSeconds = 3.3;  // the milk is armed 3.2 s after the entrance
constexpr double kMilkArmed = 3.2;
constexpr double kLandingSeconds = 0.8;  // a decoration's 0.7 s flight and its landing
constexpr Vec2 kHintAtOven{783, 355};
constexpr double kFlightSeconds = 0.7;
constexpr double kTickToTheFirstSlice = 2.0;
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kOvenButton = "sounds/cake/button-machine.mp3";

// Each kitchen step: its node, the sound its tap answers with, and the time from the tap until
// the next step's node answers (the last one's: until its sequence is over).
struct KitchenStep {
  const char* node;
  const char* tapSound;
  // Must not be shorter than the step's sequence: a tap before the next step is armed is ignored,
  // and all later steps would then fail too.
  double seconds;
};
constexpr KitchenStep kKitchen[] = {
    {"@milk", kSelection, 4.888},   {"@egg", kSelection, 3.3666},   {"@cream", kSelection, 4.1103},
    {"@floor", kSelection, 3.8333}, {"@sugar", kSelection, 3.8333}, {"@spoon", kSelection, 6.8333},
    {"@bowl", kSelection, 5.1332},  {"@oven", kOvenButton, 7.1333}, {"@oven", kOvenButton, 3.2},
};
// Serving, in order (the last: until the popup's text animation, when its buttons have come in).
constexpr KitchenStep kServing[] = {
    {"@spoon1", kSelection, 4.4},   {"@glass1", kSelection, 4.233}, {"@spoon2", kSelection, 4.4},
    {"@glass2", kSelection, 4.233}, {"@spoon3", kSelection, 4.4},   {"@glass3", kSelection, 7.0},
};

class CakeTest : public StationTest {
 protected:
  void SetUp() override {
    // The base class must be set up first, as opening the station needs its host.
    StationTest::SetUp();
    openStation(kCake);
  }

  GamePlaySceneCake* cake() const {
    Scene* scene = Director::instance().getRunningScene();
    return scene ? dynamic_cast<GamePlaySceneCake*>(scene->getChildren().front()) : nullptr;
  }
  Menu* soundButton() const {
    for (Node* child : cake()->getChildren()) {
      if (auto* menu = dynamic_cast<Menu*>(child)) return menu;
    }
    return nullptr;
  }
  static RecordingAudioEngine& audio() {
    return dynamic_cast<RecordingAudioEngine&>(AudioEngine::shared());
  }
  // Whether an effect started looping after the last stop of every effect.
  static bool aLoopIsLeftPlaying() {
    bool looping = false;
    for (const AudioCall& call : audio().calls()) {
      if (call.op == AudioCall::Op::StopAllEffects) looping = false;
      if (call.op == AudioCall::Op::PlayEffect && call.loop) looping = true;
    }
    return looping;
  }
  // Shown, and bobbing 5 points up and down within 5 points of the oven's place over a whole
  // bob (1 s); where in the bob it was put decides how far above or below.
  void expectHintBobbingAtTheOven() {
    Node* hand = node("@hintHand");
    EXPECT_TRUE(hand->isVisible());
    float lowest = kHintAtOven.y, highest = kHintAtOven.y;
    for (int frame = 0; frame < 30; ++frame) {
      EXPECT_NEAR(hand->getPositionX(), kHintAtOven.x, 1e-3) << "frame " << frame;
      EXPECT_NEAR(hand->getPositionY(), kHintAtOven.y, 5 + 1e-3) << "frame " << frame;
      lowest = std::min(lowest, hand->getPositionY());
      highest = std::max(highest, hand->getPositionY());
      host().advanceFrames(1);
    }
    EXPECT_GT(highest - lowest, 4.9f) << "it bobs";
  }
  // Taps the steps in turn, each seen from both sides of the moment its node goes live (when
  // that is known); returns with the step after the last one live.
  void play(const KitchenStep* steps, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const KitchenStep& step = steps[i];
      const auto tap = [&](std::uint64_t& tapped) {
        tapped = framesRun();
        const std::size_t before = mark();
        host().tap(at(step.node));
        return played(step.tapSound, before) > 0;
      };
      steps_.play(host(), tap, step.seconds, step.node);
    }
    steps_.settle(host());
  }
  // From the entrance: the intro arms the milk, then the first `count` kitchen steps.
  void playKitchen(std::size_t count = std::size(kKitchen)) {
    host().advanceSeconds(2.5);
    host().closeInterstitial();  // it covers the game, as on a phone
    steps_.liveAfter({0, kMilkArmed});
    play(kKitchen, count);
  }
  void choose(int grid, int item) {
    tapNode("@btn" + std::to_string(grid - 1));
    host().advanceSeconds(0.5);
    const TimedStep flight{framesRun(), kFlightSeconds};
    host().tap(at("@dec" + std::to_string(grid) + std::to_string(item)));
    Node* piece = node("@selecItem");
    expectTimedStep(
        host(), flight, [piece] { return !piece->isVisible(); }, "the piece lands on the plate");
  }
  void decorateAndServe() {
    playKitchen();
    choose(1, 2);
    steps_.liveAfter({framesRun(), kTickToTheFirstSlice});
    tapNode("@tickBtn");
    play(kServing, std::size(kServing));
  }

 private:
  StepChain steps_;
};

TEST_F(CakeTest, OnlyTheArmedStepAnswersTheOthersStartTheTrail) {
  // Between the end of the exit menu's first-seconds lock (3.1 s) and the milk's arming (3.2 s)
  // a tap on the milk does nothing but start the trail.
  host().advanceSeconds(3.13);
  // Sounds are judged by those started after a remembered count, so whatever the entrance played
  // does not matter.
  const std::size_t early = host().startedSounds().size();
  host().closeInterstitial();
  // Pressing and lifting are done separately here because the trail is active only while the
  // finger is down.
  host().touchDown(centreOnScreen(node("@milk")));
  EXPECT_TRUE(dynamic_cast<ParticleSystem*>(node("@trail"))->isActive());
  host().touchUp();
  EXPECT_EQ(soundsSince(early), std::vector<std::string>{});
  EXPECT_FALSE(dynamic_cast<ParticleSystem*>(node("@trail"))->isActive());
  // Completes the wait to 3.3 s, when the milk is armed.
  host().advanceSeconds(kIntroSeconds - 3.13);
  // Now only the milk does.
  for (const char* later : {"@egg", "@cream", "@floor", "@sugar", "@spoon", "@bowl"}) {
    const std::size_t mark = host().startedSounds().size();
    tapNode(later);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << later;
  }
  const std::size_t mark = host().startedSounds().size();
  tapNode("@milk");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/selection.mp3"});
  EXPECT_FALSE(node("@camera")->isVisible()) << "the station never shows its camera";
}

TEST_F(CakeTest, TheOvenBakesThenRingsAndBringsTheBarIn) {
  playKitchen(7);  // up to the bake step
  expectHintBobbingAtTheOven();
  const std::size_t mark = host().startedSounds().size();
  tapNode("@oven");
  host().advanceSeconds(6.0);
  tapNode("@oven");  // still baking: ignored
  host().advanceSeconds(1.3);
  std::vector<std::string> baking = soundsSince(mark);
  ASSERT_EQ(baking.size(), 4u);
  EXPECT_EQ(baking[0], "sounds/cake/button-machine.mp3");
  EXPECT_EQ(baking[1], "sounds/cake/stove-1");
  EXPECT_EQ(baking[2], "sounds/cake/Microwave Sounds.mp3");
  EXPECT_TRUE(startsWith(baking[3], "sounds/expressions/")) << baking[3];
  expectHintBobbingAtTheOven();

  const std::size_t done = host().startedSounds().size();
  tapNode("@oven");
  EXPECT_FALSE(node("@hintHand")->isVisible());
  host().advanceSeconds(3.0);
  const std::vector<std::string> out = soundsSince(done);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], "sounds/cake/Microwave Sounds.mp3");
  EXPECT_EQ(node("@btns")->getPosition(), Vec2(0, 0)) << "the bar is on screen";
  host().advanceSeconds(1.5);  // every button has popped in
  for (int b = 0; b < kCakeGrids; ++b) {
    const std::string button = "@btns/btn" + std::to_string(b);
    EXPECT_FLOAT_EQ(node(button)->getScaleX(), 1) << button;
    EXPECT_FLOAT_EQ(node(button)->getScaleY(), 1) << button;
  }
}

TEST_F(CakeTest, ChoicesReplaceWithinAGridAndStackAcrossGrids) {
  playKitchen();
  choose(1, 3);
  // A second choice from the same grid takes the place of the first: the picture path is grid,
  // then item, so item 5 of grid 1 is "cake/1/5.png".
  choose(1, 5);
  EXPECT_EQ(picture("@plate/dec1"), "cake/1/5.png");
  EXPECT_FALSE(node("@plate/dec2")->isVisible());
  // Another grid has its own layer on the plate, so the piece from grid 1 must stay as it is.
  choose(2, 2);
  EXPECT_EQ(picture("@plate/dec1"), "cake/1/5.png");
  EXPECT_EQ(picture("@plate/dec2"), "cake/2/2.png");
  EXPECT_TRUE(node("@plate/dec2")->isVisible());
  EXPECT_FALSE(node("@selecItem")->isVisible());
}

TEST_F(CakeTest, TheTickPulsesOnlyOnceAPieceHasLanded) {
  playKitchen();
  Node* tick = node("@tickBtn");
  // The taps are written out instead of using choose(), which would wait for the landing and miss
  // the state in flight.
  tapNode("@btn0");
  host().advanceSeconds(0.5);
  tapNode("@dec11");
  EXPECT_FALSE(tick->isVisible());
  host().advanceSeconds(kLandingSeconds);
  EXPECT_TRUE(tick->isVisible());
  // The pulse is an action running on the button, so the number of running actions tells whether
  // it pulses.
  EXPECT_GT(tick->getNumberOfRunningActions(), 0u);
  // Another choice stops the pulse, and touches wait for the landing.
  tapNode("@dec14");
  EXPECT_EQ(tick->getNumberOfRunningActions(), 0u);
  const std::size_t mark = host().startedSounds().size();
  // The tick is still visible from the first piece, so only the lock keeps this tap from ending
  // the decoration.
  tapNode("@tickBtn");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << "touches are locked in flight";
  host().advanceSeconds(kLandingSeconds);
  EXPECT_GT(tick->getNumberOfRunningActions(), 0u);
  tapNode("@tickBtn");
  EXPECT_FALSE(tick->isVisible());
  // The same bar stands at (0, 0) while it is on screen.
  EXPECT_EQ(node("@btns")->getPosition(), Vec2(-160, 0)) << "the bar goes out";
}

// A piece that lands while the exit dialog is open leaves the kitchen locked: the tick (and
// everything else) waits until half a second after the dialog has closed.
TEST_F(CakeTest, APieceLandingUnderTheExitDialogOpensNoTouches) {
  playKitchen();
  tapNode("@btn0");
  host().advanceSeconds(0.5);
  tapNode("@dec11");
  host().pressBack();
  host().advanceSeconds(kLandingSeconds);
  EXPECT_TRUE(node("@tickBtn")->isVisible()) << "the piece has landed";
  EXPECT_FALSE(cake()->isSceneTouchEnable());
  const std::size_t mark = host().startedSounds().size();
  tapNode("@tickBtn");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
  host().pressBack();
  host().advanceSeconds(0.4);
  EXPECT_FALSE(cake()->isSceneTouchEnable());
  host().advanceSeconds(0.2);
  EXPECT_TRUE(cake()->isSceneTouchEnable());
  tapNode("@tickBtn");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/selection.mp3"});
}

TEST_F(CakeTest, GuestsAreServedInOrderAndEachItemOnce) {
  playKitchen();
  choose(4, 6);
  tapNode("@tickBtn");
  host().advanceSeconds(2.2);
  // Visible items that are not yet due must stay silent; the order is spoon, then glass, guest by
  // guest.
  for (const char* early : {"@glass1", "@spoon2", "@glass3"}) {
    const std::size_t mark = host().startedSounds().size();
    tapNode(early);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << early;
  }
  tapNode("@spoon1");
  // Half a second into the 4.6 s sequence, so the second tap hits an item that has already
  // answered.
  host().advanceSeconds(0.5);
  const std::size_t mark = host().startedSounds().size();
  tapNode("@spoon1");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << "the slice answers once";
  // 0.5 + 4.1 gives the full 4.6 s, after which the slice is eaten and the glass is armed.
  host().advanceSeconds(4.1);
  EXPECT_EQ(picture("@spoon1"), "cake/spoonEmpty.png");
  const std::size_t drink = host().startedSounds().size();
  tapNode("@glass1");
  host().advanceSeconds(1.1);
  EXPECT_EQ(soundsSince(drink),
            (std::vector<std::string>{"sounds/selection.mp3", "sounds/cake/drink.mp3"}));
}

// Home leaves for the map, writes 0 and leaves no sound playing, whatever the state.
enum class State { Intro, MilkPouring, Baking, Decorating, Serving, RewardPopup };

class CakeHomeTest : public CakeTest, public ::testing::WithParamInterface<State> {};

TEST_P(CakeHomeTest, HomeLeavesForTheMapFromEveryState) {
  SettingsStore::shared().setInt(keys::kHandPointerPosition, 7);
  switch (GetParam()) {
    case State::Intro:
      host().advanceSeconds(3.13);  // the exit menu's first-seconds lock is over
      break;
    case State::MilkPouring:
      host().advanceSeconds(kIntroSeconds);
      tapNode("@milk");
      host().advanceSeconds(1.0);
      break;
    case State::Baking:
      playKitchen(7);
      tapNode("@oven");
      host().advanceSeconds(2.0);
      break;
    case State::Decorating:
      playKitchen();
      choose(3, 1);
      break;
    case State::Serving:
      playKitchen();
      choose(3, 1);
      tapNode("@tickBtn");
      host().advanceSeconds(2.2);
      tapNode("@spoon1");
      host().advanceSeconds(1.0);
      break;
    case State::RewardPopup:
      decorateAndServe();
      break;
  }
  if (GetParam() == State::MilkPouring || GetParam() == State::Baking) {
    EXPECT_TRUE(aLoopIsLeftPlaying()) << "the pour and the oven loop";
  }
  tapNode("@home");
  EXPECT_FALSE(aLoopIsLeftPlaying());
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), 0);
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

std::string stateName(const ::testing::TestParamInfo<State>& info) {
  static const char* const kNames[] = {"Intro",      "MilkPouring", "Baking",
                                       "Decorating", "Serving",     "RewardPopup"};
  // The enum's value is the index, so the names must stand in the order of the enumerators, and a
  // new state needs a name here or the read goes past the end.
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(States, CakeHomeTest,
                         ::testing::Values(State::Intro, State::MilkPouring, State::Baking,
                                           State::Decorating, State::Serving, State::RewardPopup),
                         stateName);

TEST_F(CakeTest, ThePopupHasHomeReplayAndAPhotoButNoNext) {
  decorateAndServe();
  for (const char* shown : {"@levelUpMenu/home", "@levelUpMenu/replay", "@capture"}) {
    EXPECT_TRUE(node(shown)->isVisible()) << shown;
  }
  EXPECT_FALSE(node("@next_btn")->isVisible());
  EXPECT_EQ(picture("@popup/Text"), "LevelUpReward/text2.png");
  // Reaching the popup must leave touches open, or its buttons could not be used.
  EXPECT_FALSE(cake()->isTouchBlocked());
}

// The popup waits in the kitchen from the start, its buttons at scale 0 until the finale: a tap
// where one of them sits does what a tap there does in the kitchen, nothing of the popup's.
TEST_F(CakeTest, ThePopupsButtonsDoNotAnswerBeforeTheyAreShown) {
  host().advanceSeconds(kIntroSeconds);
  for (const char* button : {"@levelUpMenu/home", "@levelUpMenu/replay", "@capture"}) {
    ASSERT_EQ(node(button)->getScaleX(), 0) << button;
    const std::size_t mark = host().startedSounds().size();
    tapNode(button);
    host().advanceSeconds(1.0);
    ASSERT_EQ(runningLayer(), "GamePlaySceneCake") << button;
    EXPECT_FALSE(cake()->isTouchBlocked()) << button;
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << button;
  }
  tapNode("@milk");
  EXPECT_EQ(soundsSince(0).back(), "sounds/selection.mp3") << "the kitchen goes on";
}

// The popup's home and replay: both write 0 to the pointer; replay is a fresh kitchen.
struct PopupCase {
  const char* button;
  // Class name of the layer that must be running a second after the tap.
  const char* leadsTo;
};

class CakePopupTest : public CakeTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(CakePopupTest, PopupButtonsLeaveWritingZero) {
  decorateAndServe();
  // Written after serving, immediately before the tap, so that the 0 found afterwards comes from
  // the popup's button.
  SettingsStore::shared().setInt(keys::kHandPointerPosition, 7);
  tapNode(GetParam().button);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), 0);
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), GetParam().leadsTo);
  // Applies to replay only. One second after the tap the new kitchen is still in its intro, so a
  // silent milk and a hidden plate show that it began afresh.
  if (runningLayer() == "GamePlaySceneCake") {
    const std::size_t mark = host().startedSounds().size();
    tapNode("@milk");
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << "nothing is armed yet";
    EXPECT_FALSE(node("@plate")->isVisible());
  }
}

std::string popupName(const ::testing::TestParamInfo<PopupCase>& info) {
  // Depends on the order of the values below. A third case would be named "Replay" as well, and
  // googletest rejects duplicate names.
  return info.index == 0 ? "Home" : "Replay";
}

INSTANTIATE_TEST_SUITE_P(Buttons, CakePopupTest,
                         ::testing::Values(PopupCase{"@levelUpMenu/home", "GamePlaySceneSelection"},
                                           PopupCase{"@levelUpMenu/replay", "GamePlaySceneCake"}),
                         popupName);

TEST_F(CakeTest, ThePhotoRefusesTouchesThenFadesToTheSnapshot) {
  decorateAndServe();
  const std::size_t mark = host().startedSounds().size();
  tapNode("@capture");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/camera.mp3"});
  EXPECT_TRUE(cake()->isTouchBlocked());
  // The buttons are hidden so that they do not appear in the photo.
  for (const char* hidden : {"@levelUpMenu", "@home"}) EXPECT_FALSE(node(hidden)->isVisible());
  EXPECT_FALSE(soundButton()->isVisible());
  tapNode("@home");
  // The only sound is still the camera's: the tap on home was not taken.
  EXPECT_EQ(soundsSince(mark).size(), 1u) << "no touch is taken any more";
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSnapShot");
  // The picture is written under the writable path, which is the test's data directory unless a
  // test changes it.
  EXPECT_TRUE(std::filesystem::exists(dataDir() + "/GalleryImageName.png"));
}

TEST_F(CakeTest, AFailedPhotoBringsThePopupAndTheButtonsBack) {
  decorateAndServe();
  // A writable "directory" that is a plain file: nothing can be written there.
  std::ofstream(dataDir() + "/plain") << "x";
  // The trailing slash matters: a file name is appended to this path, and opening something below
  // a plain file fails.
  FileUtils::instance().setWritablePath(dataDir() + "/plain/");
  tapNode("@capture");
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), "GamePlaySceneCake");
  for (const char* shown :
       {"@levelUpMenu", "@levelUpMenu/home", "@levelUpMenu/replay", "@capture", "@home"}) {
    EXPECT_TRUE(node(shown)->isVisible()) << shown;
  }
  // Bringing the popup back must not also show the button this station leaves hidden.
  EXPECT_FALSE(node("@next_btn")->isVisible());
  EXPECT_TRUE(soundButton()->isVisible());
  // Two separate gates have to be open again: the block set by the photo and the scene's own touch
  // switch.
  EXPECT_FALSE(cake()->isTouchBlocked());
  EXPECT_TRUE(cake()->isSceneTouchEnable());
  // The child can try again, or leave.
  const std::size_t mark = host().startedSounds().size();
  // The path is still unusable, so this attempt fails too and the popup must come back a second
  // time for home to work.
  tapNode("@capture");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/camera.mp3"});
  host().advanceSeconds(1.0);
  tapNode("@levelUpMenu/home");
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

}  // namespace
