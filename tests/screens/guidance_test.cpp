// The guidance of every station, played step by step as a child who waits at each step would:
// the idle hint is not shown just before the idle time and is shown just after it, with its
// fingertip on the node the step arms (and, for a carried tool, then on its target) and the
// gesture's nudge said; the touch that does the step stops it; the waiting sparkle flies through
// every stretch with nothing to touch and stops when something is; the party's look-alikes
// answer gently out of turn; nothing is shown once the station is over. Then the idle clock's
// rules on one station (a touch that does nothing brings the hand back soon, a useful one
// restarts the wait, an open exit dialog holds the clock) and the kitchen's own hand giving way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/particle_system.h"
#include "screens/station_fixture.h"
#include "stations/guidance.h"
#include "stations/station_frame.h"

using namespace engine;

namespace {

struct Step {
  const char* touch;  // the node the step arms, where the hand points
  Gesture gesture = Gesture::Tap;
  const char* to = nullptr;         // drag, rub: the target the hand carries the tool to
  int rubs = 0;                     // rub: moves over the target
  std::optional<Vec2> rubAt;        // rub: where the finger rubs, when not on the target's centre
  double hold = 0;                  // hold: seconds
  const char* outOfTurn = nullptr;  // a look-alike touched first, while this step waits
  double notBefore = 0;  // the step comes no sooner after the one before (the dance goes round)
};

// What follows a station's last step.
enum class Ending {
  Short,       // the reward comes before a waiting sparkle would
  LongFinale,  // the station runs on for a while: a timed stretch, then the reward
  Leaves,      // the last step leaves the station
};

struct StationSteps {
  const char* name;
  int number;
  std::vector<Step> steps;
  Ending ending;
};

Step tap(const char* node) {
  return {.touch = node};
}
Step rub(const char* tool, const char* target, int moves) {
  return {.touch = tool, .gesture = Gesture::Rub, .to = target, .rubs = moves};
}
Step drag(const char* tool, const char* target) {
  return {.touch = tool, .gesture = Gesture::Drag, .to = target};
}

// Three moves of 3.3334 s each.
constexpr double kDanceRound = 10;

const char* const kCategoryButtons[] = {"@btn0", "@btn1", "@btn2", "@btn3", "@btn4"};
const char* const kFirstThumbnails[] = {"@thumb0-1", "@thumb1-1", "@thumb2-1", "@thumb3-1",
                                        "@thumb4-1"};

std::vector<Step> wardrobe() {
  std::vector<Step> steps;
  for (int c = 0; c < 5; ++c) {
    steps.push_back(tap(kCategoryButtons[c]));
    steps.push_back(tap(kFirstThumbnails[c]));
  }
  steps.push_back(tap("@next"));  // everything used: the button that goes on
  return steps;
}

const char* const kMealItems[] = {
    "@EatingitemBg1/item0", "@EatingitemBg1/item1", "@EatingitemBg1/item2",
    "@EatingitemBg2/item0", "@EatingitemBg2/item1", "@EatingitemBg2/item2",
    "@EatingitemBg3/item0", "@EatingitemBg3/item1", "@EatingitemBg3/item2"};

std::vector<Step> meal() {
  std::vector<Step> steps;
  for (const char* item : kMealItems) steps.push_back(drag(item, "@dummyitem"));
  return steps;
}

const std::vector<StationSteps>& stations() {
  static const std::vector<StationSteps> all = {
      {"Contest",
       1,
       {tap("@workingBg/btn0"), tap("@workingBg/btn1"), rub("@PasteMakingBg/item0", "@dummy", 260),
        tap("@PasteMakingBg/item1"), tap("@workingBg/btn2"), tap("@CerelackBg/item0"),
        tap("@CerelackBg/item1"), tap("@CerelackBg/item2"), tap("@CerelackBg/item2"),
        tap("@CerelackBg/item2"), drag("@workingBg/btn3", "@dummyperfume"), tap("@workingBg/btn4"),
        tap("@dummyMobile"), tap("@dummyMobile")},
       Ending::LongFinale},
      {"FaceSpa",
       2,
       {rub("@btn0", "@facedummyitem", 245), tap("@shower"), rub("@towel", "@facedummyitem", 240),
        rub("@btn1", "@facedummyitem", 245), tap("@shower"), rub("@towel", "@facedummyitem", 240),
        rub("@EarcleaningBg/item0", "@dust", 240), tap("@EarcleaningBg/item1"),
        tap("@EarcleaningBg/item2"), drag("@Darkcircleremover", "@darkcircles0"),
        drag("@Darkcircleremover", "@darkcircles1")},
       Ending::LongFinale},
      {"HairSalon",
       3,
       {tap("@shampoo"), rub("@handRub", "@headDummy", 240), tap("@shower"),
        rub("@towel", "@headDummy", 240), rub("@brush", "@headDummy", 430), tap("@scissor"),
        rub("@comb", "@headDummy", 220), drag("@hairSalon/roller1", "@headDummy"),
        drag("@hairSalon/roller2", "@headDummy"), drag("@hairSalon/roller3", "@headDummy"),
        drag("@hairSalon/roller4", "@headDummy")},
       Ending::LongFinale},
      {"HandSpa",
       4,
       {rub("@ManicureBg/item0", "@Handitem1", 250),
        tap("@ManicureBg/item1"),
        rub("@ManicureBg/item2", "@Handitem1", 250),
        tap("@ManicureBg/item3"),
        tap("@ManicureBg/item3"),
        tap("@ManicureBg/item4"),
        tap("@ManicureBg/item4"),
        tap("@HandNailPolishBg/grid/0"),
        rub("@nailpolishBrush", "@Handitem1", 250),
        // One rub over both toenails; the hand shows the first.
        {.touch = "@PedicureBg/item0",
         .gesture = Gesture::Rub,
         .to = "@dummitem0",
         .rubs = 250,
         .rubAt = Vec2{470, 445}},
        {.touch = "@PedicureBg/item1",
         .gesture = Gesture::Rub,
         .to = "@dummitem0",
         .rubs = 250,
         .rubAt = Vec2{470, 445}},
        tap("@front")},
       Ending::LongFinale},
      {"MakeUp", 5, wardrobe(), Ending::Leaves},
      {"DressUp", 6, wardrobe(), Ending::Leaves},
      {"Meal", 7, meal(), Ending::Short},
      {"Gym",
       8,
       {{.touch = "@btns/btn0", .gesture = Gesture::Hold, .hold = 10.1},
        {.touch = "@btns/btn1", .gesture = Gesture::Hold, .hold = 10.1},
        {.touch = "@btns/btn2", .gesture = Gesture::Hold, .hold = 10.1}},
       Ending::Short},
      {"DanceStage",
       9,
       {tap("@stageBtn/btn_0"),
        tap("@icon0-0"),
        tap("@stageBtn/btn_1"),
        tap("@icon1-0"),
        tap("@stageBtn/btn_2"),
        tap("@icon2-0"),
        tap("@stageBtn/btn_3"),
        tap("@icon3-0"),
        tap("@stageBtn/tickBtn"),
        tap("@danceBtn/btn_0"),
        tap("@danceBtn/btn_1"),
        tap("@danceBtn/btn_2"),
        tap("@danceBtn/tickBtn"),
        // Replay once the dance has gone round; composed again, it dances again, and the
        // second replay crowns the winners.
        {.touch = "@replay", .notBefore = kDanceRound},
        tap("@danceBtn/tickBtn"),
        {.touch = "@replay", .notBefore = kDanceRound}},
       Ending::Short},
      {"Cake",
       10,
       {tap("@milk"),
        tap("@egg"),
        tap("@cream"),
        tap("@floor"),
        tap("@sugar"),
        tap("@spoon"),
        tap("@bowl"),
        tap("@oven"),
        tap("@oven"),
        // After the oven: the bar, the grid it opens, the tick once a piece has landed.
        tap("@btns/btn0"),
        tap("@dec11"),
        tap("@tickBtn"),
        // The party: the wrong one of the six look-alikes first, now and then.
        {.touch = "@spoon1", .outOfTurn = "@glass2"},
        tap("@glass1"),
        {.touch = "@spoon2", .outOfTurn = "@spoon1"},
        tap("@glass2"),
        tap("@spoon3"),
        tap("@glass3")},
       Ending::Short},
  };
  return all;
}

void PrintTo(const StationSteps& station, std::ostream* os) {
  *os << station.name;
}

class GuidanceTest : public StationTest {
 protected:
  StationFrame* station() const {
    Scene* scene = Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<StationFrame*>(scene->getChildren().front())
               : nullptr;
  }
  Node* hand() const { return node("@idleHint"); }
  // Every sound started from the mark on, the guidance's own among them.
  std::vector<std::string> everySoundSince(std::size_t mark) const {
    const std::vector<std::string> all = host().startedSounds();
    return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
  }
  bool handShown() const { return isShownWithAncestors(hand()); }
  bool sparkleFlying() const {
    auto* sparkle = dynamic_cast<ParticleSystem*>(node("@waitingSparkle"));
    return sparkle && sparkle->isActive();
  }
  Vec2 fingertip() const { return hand()->getParent()->convertToWorldSpace(hand()->getPosition()); }
  static bool holds(Rect box, Vec2 point, float margin = 0) {
    return Rect(box.minX() - margin, box.minY() - margin, box.size.width + 2 * margin,
                box.size.height + 2 * margin)
        .containsPoint(point);
  }

  void open(int number) {
    openStation(number);
    host().advanceSeconds(2.1);  // the interstitial comes 2 s in and covers the station
    host().closeInterstitial();
  }

  // Runs frames until the station guides to the node and takes touches; returns the seconds it
  // took. In a stretch with nothing to touch (once `sparkles`), the sparkle flies from
  // kWaitingSeconds on and stops as soon as something is to be touched.
  double waitForGuideTo(const Node* tool, bool sparkles) {
    const int sparkleFrame = HeadlessHost::framesFor(kWaitingSeconds) + 2;
    int nothing = 0;
    for (int frame = 0; frame < HeadlessHost::framesFor(40); ++frame) {
      const Guide guide = station()->guide();
      if (guide.touch == tool && station()->takesTouches()) {
        if (nothing >= sparkleFrame) {
          host().advanceFrames(1);
          EXPECT_FALSE(sparkleFlying()) << "the sparkle stops once something is to be touched";
        }
        return frame * Director::instance().getAnimationInterval();
      }
      nothing = guide.touch || guide.watching ? 0 : nothing + 1;
      if (sparkles && nothing == sparkleFrame) {
        EXPECT_TRUE(sparkleFlying()) << "nothing to touch for " << kWaitingSeconds << " s";
      }
      EXPECT_FALSE(handShown() && !guide.touch) << "no hand while there is nothing to touch";
      host().advanceFrames(1);
    }
    ADD_FAILURE() << "the station never guides to the step's node";
    return 0;
  }

  // From the moment the step has come: the idle time from both sides, the nudge, the hand's
  // fingertip on the node and then on the target.
  void expectHintAfterTheIdleTime(const Step& step, const Node* tool) {
    const int idle = HeadlessHost::framesFor(kIdleSeconds);
    host().advanceFrames(idle - 2);
    EXPECT_FALSE(handShown()) << "just before the idle time";
    const std::size_t mark = host().startedSounds().size();
    host().advanceFrames(4);
    ASSERT_TRUE(handShown()) << "just after the idle time";
    EXPECT_EQ(everySoundSince(mark), std::vector<std::string>{nudge(step.gesture)});
    host().advanceFrames(HeadlessHost::framesFor(kHintGlideIn));
    EXPECT_TRUE(holds(boxOnScreen(tool), fingertip()))
        << "the hand points at " << step.touch << ": fingertip at " << fingertip().x << ", "
        << fingertip().y;
    if (step.to) {
      host().advanceFrames(HeadlessHost::framesFor(kHintRest + kHintCarry) + 1);
      // A rub goes left and right over the target.
      EXPECT_TRUE(holds(boxOnScreen(node(step.to)), fingertip(), 13))
          << "then at " << step.to << ": fingertip at " << fingertip().x << ", " << fingertip().y;
    }
  }

  static const char* nudge(Gesture gesture) {
    switch (gesture) {
      case Gesture::Tap:
        return guideSounds::kTap;
      case Gesture::Drag:
        return guideSounds::kDrag;
      case Gesture::Rub:
        return guideSounds::kRub;
      case Gesture::Hold:
        return guideSounds::kHold;
    }
    return "";
  }

  // A look-alike touched out of its turn: it wobbles, with the soft sound and nothing else, and
  // comes back to its own rotation.
  void expectGentleAnswer(const char* path) {
    Node* lookAlike = node(path);
    const float rotation = lookAlike->getRotation();
    const std::size_t mark = host().startedSounds().size();
    host().tap(centreOnScreen(lookAlike));
    EXPECT_NE(lookAlike->getRotation(), rotation) << path << " wobbles";
    EXPECT_EQ(everySoundSince(mark), std::vector<std::string>{guideSounds::kNotThisOne});
    host().advanceSeconds(0.6);
    EXPECT_NEAR(lookAlike->getRotation(), rotation, 1e-3);
  }

  // Does the step as a child would; the touch stops the hand at once.
  void perform(const Step& step) {
    const Vec2 from = at(step.touch);
    host().touchDown(from);
    EXPECT_FALSE(handShown()) << "a touch stops the hand";
    if (step.gesture == Gesture::Hold) host().advanceSeconds(step.hold);
    if (step.gesture == Gesture::Drag || step.gesture == Gesture::Rub) {
      const Vec2 onto = step.rubAt ? *step.rubAt : at(step.to);
      for (int i = 1; i <= 10; ++i) host().touchMove(from + (onto - from) * (i / 10.0f));
      wiggle(onto, step.rubs);
    }
    host().touchUp();
  }
};

// The cake's oven steps have the kitchen's own hand: it gives way to the idle hint, comes back
// when a touch that does nothing sends the hint away, and is left to the kitchen once the oven
// is tapped.
TEST_F(GuidanceTest, TheKitchensOwnHandGivesWayToTheIdleHint) {
  const StationSteps& cake = stations().back();
  ASSERT_EQ(cake.number, 10);
  open(cake.number);
  for (std::size_t i = 0; i < 7; ++i) {  // up to the bake
    waitForGuideTo(node(cake.steps[i].touch), false);
    perform(cake.steps[i]);
  }
  Node* oven = node("@oven");
  Node* ownHand = node("@hintHand");
  waitForGuideTo(oven, false);
  EXPECT_TRUE(ownHand->isVisible());
  host().advanceSeconds(kIdleSeconds + 0.1);
  ASSERT_TRUE(handShown());
  EXPECT_FALSE(ownHand->isVisible()) << "one hand points, not two";
  host().tap({480, 580});  // the wall: nothing there
  EXPECT_FALSE(handShown());
  EXPECT_TRUE(ownHand->isVisible()) << "the kitchen's hand is back";
  host().advanceSeconds(kAgainAfterUseless + 0.1);
  ASSERT_TRUE(handShown());
  EXPECT_FALSE(ownHand->isVisible());
  host().tap(centreOnScreen(oven));
  host().advanceFrames(1);
  EXPECT_FALSE(handShown());
  EXPECT_FALSE(ownHand->isVisible()) << "baking: the kitchen hid its hand";
  waitForGuideTo(oven, false);  // the done step
  EXPECT_TRUE(ownHand->isVisible());
}

class GuidanceStationTest : public GuidanceTest,
                            public ::testing::WithParamInterface<StationSteps> {};

TEST_P(GuidanceStationTest, EveryStepIsShownToAChildWhoWaits) {
  const StationSteps& table = GetParam();
  open(table.number);
  for (std::size_t i = 0; i < table.steps.size(); ++i) {
    const Step& step = table.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.touch);
    Node* tool = node(step.touch);
    ASSERT_NE(tool, nullptr);
    // The intro's first seconds are the exit menu's: the sparkle is watched from the first step.
    EXPECT_GE(waitForGuideTo(tool, i > 0), step.notBefore);
    ASSERT_FALSE(HasFailure());
    expectHintAfterTheIdleTime(step, tool);
    if (step.outOfTurn) expectGentleAnswer(step.outOfTurn);
    perform(step);
    ASSERT_FALSE(HasFailure());
  }
  if (table.ending == Ending::Leaves) return;
  if (table.ending == Ending::LongFinale) {
    host().advanceSeconds(kWaitingSeconds + 0.2);
    EXPECT_TRUE(sparkleFlying()) << "the finale is a timed stretch too";
  }
  host().advanceSeconds(20);
  EXPECT_FALSE(handShown()) << "the station is over";
  EXPECT_FALSE(sparkleFlying()) << "the station is over";
}

INSTANTIATE_TEST_SUITE_P(Stations, GuidanceStationTest, ::testing::ValuesIn(stations()),
                         [](const ::testing::TestParamInfo<StationSteps>& info) {
                           return std::string(info.param.name);
                         });

// The gym's first button waits: the clock's rules around touches and the exit dialog.
class GuidanceClockTest : public GuidanceTest {
 protected:
  void SetUp() override {
    GuidanceTest::SetUp();
    open(8);
    button_ = node("@btns/btn0");
    waitForGuideTo(button_, false);
  }
  Node* button_ = nullptr;
};

// Nothing lies at this point of the gym: a touch there does nothing.
constexpr Vec2 kNowhere{300, 420};

TEST_F(GuidanceClockTest, ATouchThatDoesNothingBringsTheHandBackSoonAUsefulOneWaitsAgain) {
  host().advanceSeconds(kIdleSeconds + 0.1);
  ASSERT_TRUE(handShown());
  host().touchDown(kNowhere);
  EXPECT_FALSE(handShown()) << "any touch stops it";
  host().advanceSeconds(1);
  EXPECT_FALSE(handShown()) << "not while the finger is down";
  host().touchUp();
  const int again = HeadlessHost::framesFor(kAgainAfterUseless);
  host().advanceFrames(again - 2);
  EXPECT_FALSE(handShown());
  host().advanceFrames(4);
  EXPECT_TRUE(handShown()) << "back soon after a touch that did nothing";

  // A press let go early is useful: the whole idle time again from the lift.
  host().touchDown(at("@btns/btn0"));
  host().advanceSeconds(0.5);
  host().touchUp();
  EXPECT_FALSE(handShown());
  const int idle = HeadlessHost::framesFor(kIdleSeconds);
  host().advanceFrames(idle - 2);
  EXPECT_FALSE(handShown());
  host().advanceFrames(4);
  EXPECT_TRUE(handShown());
}

TEST_F(GuidanceClockTest, TouchesThatDoNothingDoNotPutTheHandOffForEver) {
  // A child tapping beside the button every second: the hand comes when the idle time is up,
  // and after each tap it is back soon.
  for (int i = 0; i < 5; ++i) {
    host().tap(kNowhere);
    host().advanceSeconds(1);
  }
  host().advanceSeconds(kAgainAfterUseless);
  EXPECT_TRUE(handShown());
}

TEST_F(GuidanceClockTest, AnOpenExitDialogHoldsTheClock) {
  host().advanceSeconds(2);
  host().pressBack();  // the exit dialog opens and holds the station's touches
  host().advanceSeconds(10);
  EXPECT_FALSE(handShown());
  host().pressBack();  // closed; touches come back half a second later
  // 2 s of the wait had gone; the rest counts once the station takes touches again.
  const int rest = HeadlessHost::framesFor(0.5 + kIdleSeconds - 2);
  host().advanceFrames(rest - 3);
  EXPECT_FALSE(handShown());
  host().advanceFrames(5);
  EXPECT_TRUE(handShown());
}

}  // namespace
