// The gym, played as a child would: only the armed button starts an exercise, a lifted finger
// pauses it with the bar where it is and a new press fills what is left, the finger may wander
// off the button while it holds, a bar that is full is never interrupted, the girls take turns
// with their own sounds, and home and next leave from every state until the popup hides them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "engine/scene/node.h"
#include "screens/station_fixture.h"
#include "stations/station_registry.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kGym = 8;
constexpr double kUntilArmed = 4.5;  // the first button is armed 4.4 s after the entrance
constexpr double kFullHold = 10.0;
const Vec2 kOffTheButtons{850, 400};

const char* const kButtons[] = {"@btn0", "@btn1", "@btn2"};
const char* const kSelection = "sounds/selection.mp3";
const char* const kCompletion = "sounds/completion.mp3";
const char* const kHoldIt = "sounds/party/speaking/hold-it.mp3";

class GymTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kGym);
  }

  void enterAgain() { host().restart(); }
  void waitForTheFirstButton() {
    host().advanceSeconds(kUntilArmed);
    host().closeInterstitial();
  }
  float fill() const { return node("@bar/timer")->getScaleX(); }

  void press(int k) {
    host().closeInterstitial();
    host().touchDown(centreOnScreen(node(kButtons[k])));
  }
  // One whole exercise, from an empty bar: held until the end of the exercise takes the bar
  // away (in the frame after the one that shows it full).
  void exercise(int k) {
    press(k);
    host().advanceSeconds(kFullHold - 0.1);
    for (int frame = 0; frame < 10 && node("@bar")->isVisible(); ++frame) host().advanceFrames(1);
    EXPECT_FALSE(node("@bar")->isVisible()) << "exercise " << k << " did not end";
    host().touchUp();
  }
  // Whether exercise k answers a press now (and, if it does, lifts the finger at once).
  bool answers(int k) {
    const std::size_t before = mark();
    press(k);
    host().touchUp();
    return soundsSince(before) != std::vector<std::string>{};
  }
};

TEST_F(GymTest, OnlyTheArmedButtonStartsAnExerciseAndABoxBesideItDoesNothing) {
  host().advanceSeconds(3.2);  // the exit menu's first-seconds lock is over; nothing is armed
  EXPECT_FALSE(answers(0)) << "still in the intro";
  host().advanceSeconds(kUntilArmed - 3.2);
  EXPECT_FALSE(answers(1));
  EXPECT_FALSE(answers(2));
  const Rect box = node("@btn0")->getBoundingBox();
  const std::size_t beside = mark();
  host().tap(centreOnScreen(node("@btn0")) + Vec2(box.size.width / 2 + 4, 0));
  EXPECT_EQ(soundsSince(beside), std::vector<std::string>{});
  EXPECT_FALSE(node("@bar")->isVisible());

  const std::size_t before = mark();
  press(0);
  EXPECT_EQ(soundsSince(before),
            (std::vector<std::string>{kSelection, "sounds/gym/speaking/while-exercise (1).mp3",
                                      kHoldIt}));
  EXPECT_TRUE(node("@bar")->isVisible());
  EXPECT_TRUE(node("@text/keep")->isVisible());
  EXPECT_FALSE(node("@btns/hint")->isVisible()) << "the pulse stops while she exercises";
  EXPECT_TRUE(node("@girl1/figure/hoopFront")->isVisible()) << "she swings the hoop";
  host().touchUp();
}

TEST_F(GymTest, ALiftAfterFourSecondsKeepsFourTenthsAndAPressFinishesSixSecondsLater) {
  waitForTheFirstButton();
  press(0);
  host().advanceSeconds(4.0);
  host().touchUp();
  EXPECT_NEAR(fill(), 0.4f, 0.01f);
  EXPECT_EQ(node("@bar/timer")->getScaleY(), 1.0f);
  EXPECT_TRUE(node("@bar")->isVisible()) << "the bar stays with its fill";
  EXPECT_TRUE(node("@text/again")->isVisible());
  EXPECT_FALSE(node("@girl1/figure/hoopFront")->isVisible()) << "she rests";
  EXPECT_TRUE(node("@btns/hint")->isVisible()) << "the button pulses again";
  host().advanceSeconds(3.0);
  EXPECT_NEAR(fill(), 0.4f, 0.01f) << "paused";

  press(0);
  host().advanceSeconds(5.9);
  EXPECT_NEAR(fill(), 0.99f, 0.01f);
  const std::size_t before = mark();
  host().advanceSeconds(0.2);
  EXPECT_EQ(soundsSince(before),
            (std::vector<std::string>{kCompletion, "sounds/expressions/3.mp3"}));
  EXPECT_FALSE(node("@bar")->isVisible());
  EXPECT_EQ(fill(), 0.0f) << "emptied for the next girl";
  EXPECT_FALSE(node("@text/keep")->isVisible());
  host().touchUp();
  EXPECT_FALSE(answers(0)) << "her exercise is done";
  EXPECT_TRUE(answers(1));
}

TEST_F(GymTest, TheFingerMayLeaveTheButtonWhileItHolds) {
  waitForTheFirstButton();
  press(0);
  host().advanceSeconds(2.0);
  host().touchMove(kOffTheButtons);
  host().advanceSeconds(2.0);
  EXPECT_NEAR(fill(), 0.4f, 0.01f) << "still filling";
  host().advanceSeconds(6.1);
  host().touchUp();
  EXPECT_FALSE(node("@bar")->isVisible()) << "the exercise ended while the finger was away";
  EXPECT_TRUE(answers(1));
}

// The finger lifts in the frame the bar shows full, or in the frame before.
class GymLiftTest : public GymTest, public ::testing::WithParamInterface<int> {};

TEST_P(GymLiftTest, OnlyABarShortOfFullIsInterrupted) {
  const int framesEarly = GetParam();
  waitForTheFirstButton();
  press(0);
  host().advanceSeconds(kFullHold - 0.5);
  int frames = 0;
  while (fill() < 1.0f && frames < 60) {
    host().advanceFrames(1);
    ++frames;
  }
  ASSERT_LT(frames, 60) << "the bar never filled";
  // Back to the fill one frame before full: hold the same press again from the start.
  if (framesEarly > 0) {
    enterAgain();
    waitForTheFirstButton();
    press(0);
    host().advanceSeconds(kFullHold - 0.5);
    host().advanceFrames(frames - framesEarly);
    ASSERT_LT(fill(), 1.0f);
  }
  host().touchUp();
  host().advanceFrames(2);
  if (framesEarly > 0) {
    EXPECT_TRUE(node("@text/again")->isVisible()) << "interrupted";
    EXPECT_GT(fill(), 0.9f);
    EXPECT_FALSE(answers(1));
  } else {
    EXPECT_FALSE(node("@text/again")->isVisible()) << "not interrupted";
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_TRUE(answers(1));
  }
}

INSTANTIATE_TEST_SUITE_P(FullOrNot, GymLiftTest, ::testing::Values(0, 1));

TEST_F(GymTest, TheGirlsTakeTurnsAndTheThirdFullBarOpensThePopup) {
  waitForTheFirstButton();
  EXPECT_TRUE(node("@girl1")->isVisible());
  EXPECT_FALSE(node("@girl2")->isVisible());
  EXPECT_FALSE(node("@girl3")->isVisible());
  exercise(0);
  EXPECT_TRUE(node("@girl1")->isVisible()) << "she rests until the next press";

  std::size_t before = mark();
  exercise(1);
  EXPECT_FALSE(node("@girl1")->isVisible());
  EXPECT_TRUE(node("@girl2")->isVisible());
  EXPECT_EQ(soundsSince(before),
            (std::vector<std::string>{kSelection, "sounds/gym/speaking/while-exercise (2).mp3",
                                      kHoldIt, "sounds/expressions/5.mp3", kCompletion}));

  before = mark();
  press(2);
  EXPECT_FALSE(node("@girl2")->isVisible());
  EXPECT_TRUE(node("@girl3")->isVisible());
  host().touchUp();
  exercise(2);
  const std::vector<std::string> third = soundsSince(before);
  ASSERT_EQ(third.size(), 8u) << "a first press, then the whole exercise";
  EXPECT_EQ(third[6], "sounds/expressions/7.mp3");
  EXPECT_EQ(third[7], kCompletion);
  EXPECT_FALSE(answers(2));
  host().advanceSeconds(1.5);
  EXPECT_EQ(host().findNode("@next_btn"), nullptr) << "the popup waits 1.7 s";
  EXPECT_TRUE(node("@home")->isVisible());
  host().advanceSeconds(0.3);
  EXPECT_NE(host().findNode("@next_btn"), nullptr);
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
}

TEST_F(GymTest, HomeAndNextLeaveFromEveryStateUntilThePopupHidesThem) {
  enum class State { Intro, Ready1, Paused1, Ready2, Ready3, Finale };
  const std::function<void()> reach[] = {
      [&] {
        host().advanceSeconds(3.2);
        host().closeInterstitial();
      },
      [&] { waitForTheFirstButton(); },
      [&] {
        waitForTheFirstButton();
        press(0);
        host().advanceSeconds(3);
        host().touchUp();
      },
      [&] {
        waitForTheFirstButton();
        exercise(0);
      },
      [&] {
        waitForTheFirstButton();
        exercise(0);
        exercise(1);
      },
      [&] {
        waitForTheFirstButton();
        for (int k = 0; k < 3; ++k) exercise(k);
        host().advanceSeconds(0.5);
      },
  };
  // Next leads to the dance stage, or to the map while that station is not built.
  const std::string afterNext = "GamePlaySceneStage";
  for (const char* button : {"@home", "@next"}) {
    for (std::size_t state = 0; state < std::size(reach); ++state) {
      SCOPED_TRACE(std::string(button) + " from state " + std::to_string(state));
      SettingsStore::shared().setInt(keys::kHandPointerPosition, 0);
      reach[state]();
      const std::size_t before = mark();
      tapNode(button);
      EXPECT_EQ(soundsSince(before), std::vector<std::string>{kSelection}) << "both play it";
      host().advanceSeconds(1);
      const bool home = std::string(button) == "@home";
      EXPECT_EQ(runningLayer(), home ? "GamePlaySceneSelection" : afterNext);
      EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), home ? kGym : 0);
      enterAgain();
    }
  }

  waitForTheFirstButton();
  for (int k = 0; k < 3; ++k) exercise(k);
  host().advanceSeconds(2);
  for (const char* hidden : {"@home", "@next"}) {
    host().tap(centreOnScreen(node(hidden)));
    host().advanceSeconds(1);
    EXPECT_EQ(runningLayer(), "GamePlaySceneGym") << hidden << " is hidden and does not answer";
  }
}

}  // namespace
