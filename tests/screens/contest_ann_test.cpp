// The contest announcement, played through the headless host as a child would: the toothbrush's
// counted moves, its foam and its progress across letting go, the perfume's one meeting move,
// the 0.3 s refusals after letting go, the spoon offered three times, tools that are touched
// rather than carried, tools outside their step, the reward popup, and home and next in the
// station's states.
#include <algorithm>

#include "engine/platform/settings_store.h"
#include "engine/scene/scene.h"
#include "screens/station_fixture.h"
#include "support/timed_step.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kContest = 1;
constexpr double kIntroSeconds = 15.1666;  // from the entrance until the phone is live
const Vec2 kAway{880, 420};                // off the teeth, the neck and every tool
const Vec2 kBrushRest{386.5f, 104.93f};
const Vec2 kPerfumeRest{58.22f, 192.33f};
constexpr int kTeethAtStart = 255;
// Each counted move takes 1 off the teeth's opacity, so 235 moves bring 255 down to 20. The 236th
// clears it to 0 and ends the brushing, which is why callers who want it finished add 1.
constexpr int kCountedBrushMoves = 255 - 21 + 1;  // down to 20; the next move finishes

// Where next (and the popup's next) lead: the face spa.
constexpr const char* kAfterTheContest = "GamePlaySceneSpa";

// One step as the play script plays it: the gesture on its tool, the time from the event that
// completes it (the touch, the last rub, the move that meets the target) until the next step's
// tool is live (the last one's: until the reward popup opens), and the sound its first touch
// answers with.
struct Step {
  enum Gesture { Tap, Rub, Drag } gesture;
  const char* tool;
  double nextLiveAfter;
  const char* answer = "sounds/selection.mp3";
};
const Step kSteps[] = {
    {Step::Tap, "@btn0", 16},
    {Step::Tap, "@btn1", 3},
    {Step::Rub, "@item0", 1},
    {Step::Tap, "@item1", 10.5},
    {Step::Tap, "@btn2", 1.5},
    {Step::Tap, "@CerelackBg/item0", 5},
    {Step::Tap, "@CerelackBg/item1", 9},
    {Step::Tap, "@item2", 4},
    {Step::Tap, "@item2", 4},
    {Step::Tap, "@item2", 7},
    {Step::Drag, "@btn3", 7},
    {Step::Tap, "@btn4", 1},
    {Step::Tap, "@dummyMobile", 2, "sounds/pop3.mp3"},
    {Step::Tap, "@dummyMobile", 6.666, "sounds/pop4.mp3"},
};
constexpr int kBrushStep = 2;
constexpr int kSpoonStep = 7;
constexpr int kPerfumeStep = 10;
constexpr int kAllSteps = 14;
// A step played by the test itself is waited out with some room, as it may have begun earlier.
constexpr double kRoom = 0.1;

// After SetUp the alarm clock still rings: playSteps(0) waits until the phone is live.
class ContestAnnTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kContest);
    host().advanceSeconds(4.6);
    host().closeInterstitial();  // it covers the game, as on a phone
    steps_.liveAfter({0, kIntroSeconds});
  }

  // The node is used without a null check, so the path must name one that exists.
  bool visible(const std::string& path) const { return node(path)->isVisible(); }

  // Moves over the teeth `moves` times, a little left and right of their centre.
  void brushOver(int moves) { wiggle(at("@dummy"), moves); }
  // The first touch of the step's gesture; when the tool does not answer it, the finger is
  // lifted again.
  bool touchAnswers(const Step& step) {
    const std::size_t before = mark();
    host().touchDown(at(step.tool));
    if (played(step.answer, before) > 0) return true;
    host().touchUp();
    return false;
  }
  // The rest of the gesture, the finger down on its tool since the frames `touched`; the frames
  // run before the event that completes it.
  std::uint64_t completeGesture(const Step& step, std::uint64_t touched) {
    std::uint64_t completing = touched;
    if (step.gesture == Step::Rub) {
      brushOver(kCountedBrushMoves);
      completing = framesRun();
      brushOver(1);
    } else if (step.gesture == Step::Drag) {
      completing = framesRun();
      host().touchMove(at("@dummyperfume"));
    }
    host().touchUp();
    return completing;
  }
  void gesture(const Step& step) {
    const std::uint64_t touched = framesRun();
    host().touchDown(at(step.tool));
    completeGesture(step, touched);
  }
  // Plays on until `count` steps are done; the next one's tool (or the reward popup's buttons)
  // is then live. Each tool is seen from both sides of the moment it goes live, where that is
  // known: its first touch not answered a frame before, answered a frame after.
  void playSteps(int count) {
    for (; stepsDone_ < count; ++stepsDone_) {
      const Step& step = kSteps[stepsDone_];
      const auto fromTheFirstTouch = [&](std::uint64_t& completed) {
        const std::uint64_t touched = framesRun();
        if (!touchAnswers(step)) return false;
        completed = completeGesture(step, touched);
        return true;
      };
      steps_.play(host(), fromTheFirstTouch, step.nextLiveAfter, step.tool);
    }
    if (stepsDone_ == kAllSteps) awaitTheRewardPopup(steps_);
    steps_.settle(host());
  }
  // The test has played the next step itself: wait for the next tool.
  void stepPlayedByHand() { host().advanceSeconds(kSteps[stepsDone_++].nextLiveAfter + kRoom); }

 private:
  int stepsDone_ = 0;
  StepChain steps_;
};

TEST_F(ContestAnnTest, TheBrushCountsMovesOverTheTeethWithASoundEvery40thAndFoamWhileOnThem) {
  playSteps(kBrushStep);
  const std::size_t start = mark();
  host().touchDown(at("@item0"));
  EXPECT_EQ(played("sounds/selection.mp3", start), 1);
  host().touchMove(kAway);
  EXPECT_FALSE(visible("@bubble"));
  EXPECT_EQ(opacity("@dummy"), kTeethAtStart) << "moves off the teeth do not count";
  // Counted move number 1; the move away that follows takes nothing off.
  brushOver(1);
  EXPECT_TRUE(visible("@bubble")) << "the foam shows on the move that meets the teeth";
  host().touchMove(kAway);
  EXPECT_FALSE(visible("@bubble")) << "and goes on the move that leaves them";
  // Makes 80 counted moves in all: opacity 255 - 80 = 175, with the rubbing sound heard on the
  // 40th and the 80th.
  brushOver(79);
  EXPECT_EQ(opacity("@dummy"), kTeethAtStart - 80);
  EXPECT_EQ(played("sounds/teeth-brushrub.mp3", start), 2);
  // 155 more make 235, the last move that still leaves the teeth showing.
  brushOver(kCountedBrushMoves - 80);
  EXPECT_EQ(opacity("@dummy"), 20) << "not yet done";
  EXPECT_NE(node("@item0")->getPosition(), kBrushRest);
  // The 236th move ends the brushing while the finger is still down, so the brush is back at rest
  // before touchUp().
  brushOver(1);
  EXPECT_EQ(opacity("@dummy"), 0);
  EXPECT_FALSE(visible("@bubble"));
  EXPECT_EQ(node("@item0")->getPosition(), kBrushRest) << "put back at once";
  host().touchUp();

  // Checks both sides of the 1 s wait: the tap at 0.9 s is ignored, the one at 1.1 s is answered.
  host().advanceSeconds(0.9);
  std::size_t tapped = mark();
  host().tap(at("@item1"));
  EXPECT_EQ(played("sounds/selection.mp3", tapped), 0) << "the water comes 1 s after the brush";
  host().advanceSeconds(0.2);
  tapped = mark();
  host().tap(at("@item1"));
  EXPECT_EQ(played("sounds/selection.mp3", tapped), 1);
}

TEST_F(ContestAnnTest, ABrushOrPerfumeLetGoGoesBackAtOnceAndRefusesTouchesForThreeTenthsOfASecond) {
  struct Case {
    int stepsBefore;
    const char* tool;
    Vec2 rest;
    const char* hint;  // shown again when the refusal is over
  };
  // The perfume must come second, since playSteps() only goes forward: after the brush is finished
  // by hand, it plays rows 3 to 9 to reach it.
  const Case cases[] = {
      {kBrushStep, "@item0", kBrushRest, "@PasteMakingBg/hand"},
      {kPerfumeStep, "@btn3", kPerfumeRest, "@workingBg/hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    playSteps(c.stepsBefore);
    host().touchDown(at(c.tool));
    host().touchMove(kAway);
    EXPECT_EQ(node(c.tool)->getPosition(), kAway) << "carried";
    EXPECT_FALSE(visible(c.hint));
    host().touchUp();
    EXPECT_EQ(node(c.tool)->getPosition(), c.rest) << "no glide";

    // Halfway through the refusal. Home is a good probe because it otherwise leaves the station,
    // so staying on this layer shows the touch was dropped.
    host().advanceSeconds(0.15);
    const std::size_t refused = mark();
    host().tap(at("@home"));
    EXPECT_EQ(runningLayer(), "GamePlaySceneContestAnn") << "every touch is refused for 0.3 s";
    EXPECT_TRUE(soundsSince(refused).empty());
    EXPECT_FALSE(visible(c.hint));
    // 0.15 + 0.2 = 0.35 s, just past the 0.3 s refusal.
    host().advanceSeconds(0.2);
    EXPECT_TRUE(visible(c.hint)) << "its hint again";
    const std::size_t again = mark();
    // Plays the whole gesture this time, so the step is finished and the loop can move on to the
    // next case.
    gesture(kSteps[c.stepsBefore]);
    EXPECT_EQ(played("sounds/selection.mp3", again), 1) << "the tool is live again";
    stepPlayedByHand();
  }
}

TEST_F(ContestAnnTest, TheBrushingKeepsItsOpacityAndItsCountAcrossLettingGo) {
  playSteps(kBrushStep);
  const std::size_t start = mark();
  host().touchDown(at("@item0"));
  brushOver(30);
  host().touchUp();
  EXPECT_EQ(opacity("@dummy"), kTeethAtStart - 30);
  // Outlasts the 0.3 s refusal; an earlier touch would not pick the brush up again.
  host().advanceSeconds(0.4);
  host().touchDown(at("@item0"));
  // 30 + 9 = 39 counted moves, one short of the sound. A count that began again at the second
  // touch would stay silent on the next move too.
  brushOver(9);
  EXPECT_EQ(played("sounds/teeth-brushrub.mp3", start), 0);
  brushOver(1);
  EXPECT_EQ(played("sounds/teeth-brushrub.mp3", start), 1) << "the 40th counted move";
  EXPECT_EQ(opacity("@dummy"), kTeethAtStart - 40);
  // 236 - 40 = 196 moves remain, the last of which finishes.
  brushOver(kCountedBrushMoves + 1 - 40);
  EXPECT_EQ(opacity("@dummy"), 0);
}

TEST_F(ContestAnnTest, ThePerfumeIsDoneOnTheFirstMoveThatMeetsItsTarget) {
  playSteps(kPerfumeStep);
  const std::size_t start = mark();
  host().touchDown(at("@btn3"));
  host().touchMove(at("@dummyperfume"));
  // A perfume still being carried would follow the finger here, so this second move shows that the
  // first one ended the step.
  host().touchMove(kAway);
  EXPECT_NE(node("@btn3")->getPosition(), kAway) << "done: no longer carried";
  host().touchUp();
  host().advanceSeconds(0.5);
  EXPECT_TRUE(visible("@mist")) << "sprayed";
  // 0.5 + 6.3 = 6.8 s after the spray, just before the mobile; the 0.3 s below brings it to 7.1 s.
  host().advanceSeconds(6.3);
  host().tap(at("@btn4"));
  EXPECT_EQ(played("sounds/when-call.mp3", start), 0) << "the mobile comes 7 s after";
  host().advanceSeconds(0.3);
  EXPECT_EQ(played("sounds/when-call.mp3", start), 1);
  host().tap(at("@btn4"));
  // Two since the mark: one for picking up the perfume and one for this tap. The tap at 6.8 s
  // added none.
  EXPECT_EQ(played("sounds/selection.mp3", start), 2);
}

TEST_F(ContestAnnTest, TouchedToolsRunOnceDoNotFollowTheFingerAndIgnoreASecondTouch) {
  struct Case {
    int step;
    const char* sound;        // heard on the touch
    bool showsTaken = false;  // the touch snaps its timeline to the frame that shows it taken
  };
  const Case cases[] = {
      {0, "sounds/selection.mp3"}, {1, "sounds/selection.mp3"},
      {3, "sounds/selection.mp3"}, {4, "sounds/selection.mp3", true},
      {5, "sounds/selection.mp3"}, {6, "sounds/selection.mp3"},
      {7, "sounds/selection.mp3"}, {11, "sounds/selection.mp3", true},
      {12, "sounds/pop3.mp3"},
  };
  for (const Case& c : cases) {
    const char* tool = kSteps[c.step].tool;
    SCOPED_TRACE(tool);
    playSteps(c.step);
    const std::size_t start = mark();
    host().touchDown(at(tool));
    host().touchMove(kAway);
    EXPECT_NE(node(tool)->getPosition(), kAway);
    host().touchUp();
    if (c.showsTaken) {
      EXPECT_EQ(opacity(tool), 110) << "dimmed, as taken";
      EXPECT_FLOAT_EQ(node(tool)->getScaleX(), 1.0f) << "its pulse is over";
    }
    host().tap(at(tool));
    EXPECT_EQ(played(c.sound, start), 1);
    stepPlayedByHand();
  }
}

TEST_F(ContestAnnTest, TheSpoonIsOfferedThreeTimesAndOnlyThenThePerfume) {
  playSteps(kSpoonStep);
  for (int spoonful = 0; spoonful < 3; ++spoonful) {
    SCOPED_TRACE(spoonful);
    EXPECT_EQ(opacity("@bowlFront"), 255) << "the bowl is still there";
    const std::size_t start = mark();
    host().touchDown(at("@btn3"));
    host().touchMove(kAway);
    host().touchUp();
    EXPECT_EQ(node("@btn3")->getPosition(), kPerfumeRest) << "the perfume is not live yet";
    host().tap(at("@item2"));
    EXPECT_EQ(played("sounds/selection.mp3", start), 1) << "the spoon answers";
    host().advanceSeconds(kSteps[kSpoonStep + spoonful].nextLiveAfter + kRoom);
    EXPECT_EQ(played("sounds/eat2.mp3", start), 1);
    EXPECT_EQ(played("sounds/when-eating.mp3", start), 1);
  }
  EXPECT_EQ(opacity("@bowlFront"), 0) << "the bowl has gone";
  const std::size_t start = mark();
  host().tap(at("@item2"));
  EXPECT_TRUE(soundsSince(start).empty()) << "no fourth spoonful";
  host().touchDown(at("@btn3"));
  host().touchMove(kAway);
  EXPECT_EQ(node("@btn3")->getPosition(), kAway) << "the perfume is live";
  host().touchUp();
}

TEST_F(ContestAnnTest, ToolsAnswerOnlyInTheirOwnStep) {
  playSteps(0);
  const char* const later[] = {
      "@btn1", "@btn2", "@btn3", "@btn4", "@CerelackBg/item0", "@CerelackBg/item1", "@item2"};
  for (const char* tool : later) {
    SCOPED_TRACE(tool);
    const Vec2 place = node(tool)->getPosition();
    const std::size_t start = mark();
    host().touchDown(at(tool));
    host().touchMove(at("@dummyperfume"));
    host().touchUp();
    host().advanceSeconds(0.4);
    EXPECT_TRUE(soundsSince(start).empty());
    EXPECT_EQ(node(tool)->getPosition(), place);
  }
  playSteps(4);  // the bowl is live
  const char* const done[] = {"@btn0", "@btn1", "@PasteMakingBg/item0", "@PasteMakingBg/item1"};
  for (const char* tool : done) {
    SCOPED_TRACE(tool);
    const Vec2 place = node(tool)->getPosition();
    const std::size_t start = mark();
    host().touchDown(at(tool));
    host().touchMove(at("@dummy"));
    host().touchUp();
    host().advanceSeconds(0.4);
    EXPECT_TRUE(soundsSince(start).empty()) << "its step is over";
    EXPECT_EQ(node(tool)->getPosition(), place);
  }
}

TEST_F(ContestAnnTest, TheSecondMessageOpensTheRewardPopupForTheContest) {
  playSteps(kAllSteps);
  EXPECT_FALSE(visible("@home"));
  EXPECT_FALSE(visible("@next"));
  // Stops the test here if the popup did not open, before at() needs the node.
  ASSERT_NE(node("@next_btn"), nullptr);
  host().tap(at("@next_btn"));
  host().advanceSeconds(1);
  // The -1 default cannot be mistaken for the station's 1, so a value that was never written fails
  // the check.
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), kContest);
  EXPECT_EQ(runningLayer(), kAfterTheContest);
}

// Home and next in the station's states: home always leaves for the map, writing 1, and stops
// the station's script at once; next leaves for the face spa and writes nothing.
struct LeaveCase {
  const char* state;
  int stepsBefore;   // -1: during the alarm clock
  bool toolTouched;  // the next step's tool is touched a second before leaving
  bool home;
};

// GoogleTest needs unique names made of letters, digits and underscores. Each state appears twice,
// so the button is added, as in BrushingHome and BrushingNext.
std::string nameOf(const ::testing::TestParamInfo<LeaveCase>& info) {
  return std::string(info.param.state) + (info.param.home ? "Home" : "Next");
}

class ContestAnnLeaveTest : public ContestAnnTest,
                            public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ContestAnnLeaveTest, HomeStopsTheScriptAndWritesOneNextLeavesForTheSpa) {
  const LeaveCase& c = GetParam();
  if (c.stepsBefore < 0) {
    host().advanceSeconds(3);
  } else {
    playSteps(c.stepsBefore);
  }
  if (c.toolTouched) {
    host().tap(at(kSteps[c.stepsBefore].tool));
    host().advanceSeconds(1);
  }
  Node* layer = Director::instance().getRunningScene()->getChildren().front();
  const int pointer = SettingsStore::shared().getInt(keys::kHandPointerPosition, -1);
  host().tap(at(c.home ? "@home" : "@next"));
  if (c.home) {
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the rest of the run is cancelled";
  }
  host().advanceSeconds(1);
  EXPECT_EQ(runningLayer(), c.home ? "GamePlaySceneSelection" : kAfterTheContest);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1),
            c.home ? kContest : pointer);
}

INSTANTIATE_TEST_SUITE_P(States, ContestAnnLeaveTest,
                         ::testing::Values(LeaveCase{"AlarmClock", -1, false, true},
                                           LeaveCase{"AlarmClock", -1, false, false},
                                           LeaveCase{"PhoneCall", 0, true, true},
                                           LeaveCase{"PhoneCall", 0, true, false},
                                           LeaveCase{"Brushing", kBrushStep, false, true},
                                           LeaveCase{"Brushing", kBrushStep, false, false},
                                           LeaveCase{"Pouring", 5, true, true},
                                           LeaveCase{"Pouring", 5, true, false},
                                           LeaveCase{"Messages", 12, false, true},
                                           LeaveCase{"Messages", 12, false, false}),
                         nameOf);

}  // namespace
