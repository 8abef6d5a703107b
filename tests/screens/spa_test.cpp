// The face spa, played through the headless host as a child would: the rub counts and their
// sounds, a face button let go off the face, wipes that are done already, the tools that are
// touched rather than carried, the pimples and dark circles, tools outside their step, and home
// and next in the station's states.
#include <algorithm>

#include "engine/platform/settings_store.h"
#include "engine/scene/scene.h"
#include "screens/station_fixture.h"
#include "support/timed_step.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kSpa = 2;
constexpr double kIntroSeconds = 4.6;  // 4.5 s and a frame or two
const Vec2 kAway{150, 620};            // off the face and every tool, even the big towel

const Vec2 kFaceButton0Rest{53.65f, 477.7f};
const Vec2 kTowelRest{58.8f, 221.92f};
const Vec2 kCottonStickRest{745.52f, 107.23f};

// Where next (and the popup's next) lead: the hair salon.
constexpr const char* kAfterTheSpa = "GamePlaySceneHairStyle";

// One step as the play script plays it: the gesture on its tool, the time from the event that
// completes it (the touch, the rub that finishes the wipe, the move that meets the target) until
// the next step's tool is live (the last one's: until the reward popup opens), and the sound its
// first touch answers with (none: the tool follows the finger away instead).
struct Step {
  enum Gesture { Rub, Tap, Drag } gesture;
  const char* tool;
  const char* zone;
  double nextLiveAfter;
  const char* answer = "sounds/selection.mp3";
};
constexpr const char* kShowerRun = "sounds/showerrun.mp3";
const Step kSteps[] = {
    {Step::Rub, "@btn0", "@facedummyitem", 2.5},
    {Step::Tap, "@shower", nullptr, 6, kShowerRun},
    {Step::Rub, "@towel", "@facedummyitem", 2.5},
    {Step::Rub, "@btn1", "@facedummyitem", 2.5},
    {Step::Tap, "@shower", nullptr, 6, kShowerRun},
    {Step::Rub, "@towel", "@facedummyitem", 6},
    {Step::Rub, "@item0", "@dust", 3},
    {Step::Tap, "@item1", nullptr, 6.5},
    {Step::Tap, "@item2", nullptr, 9},
    {Step::Drag, "@Darkcircleremover", "@darkcircles0", 3.5, nullptr},
    {Step::Drag, "@Darkcircleremover", "@darkcircles1", 7.5, nullptr},
};
constexpr int kAllSteps = 11;
// A step played by the test itself is waited out with some room, as it may have begun earlier.
constexpr double kRoom = 0.1;

class SpaTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kSpa);
    host().advanceSeconds(kIntroSeconds);
    host().closeInterstitial();  // it covers the game, as on a phone
  }

  // Moves over the zone `moves` times, a little left and right of its centre.
  void moveOver(const std::string& zone, int moves) { wiggle(at(zone), moves); }
  // The step's gesture, from its first touch; false (the finger lifted again) when the tool does
  // not answer that touch. `completed` gets the frames run before the event that completes it.
  bool gestureAnswers(const Step& step, std::uint64_t& completed) {
    Node* tool = node(step.tool);
    const Vec2 rest = tool->getPosition();
    const std::size_t before = mark();
    completed = framesRun();
    host().touchDown(at(step.tool));
    if (!step.answer) host().touchMove(kAway);
    const bool answered =
        step.answer ? played(step.answer, before) > 0 : tool->getPosition() == kAway;
    if (answered && step.gesture == Step::Drag) {
      completed = framesRun();
      host().touchMove(at(step.zone));
    }
    if (answered && step.gesture == Step::Rub) {
      // A finished wipe puts its tool back in its place at once.
      for (int moves = 0; moves < 400 && (moves == 0 || tool->getPosition() != rest); ++moves) {
        completed = framesRun();
        moveOver(step.zone, 1);
      }
    }
    host().touchUp();
    return answered;
  }
  // Plays on until `count` steps are done; the next one's tool (or the reward popup's buttons)
  // is then live. Each tool after the first is seen from both sides of the moment it goes live:
  // its first touch not answered a frame before, answered a frame after.
  void playSteps(int count) {
    for (; stepsDone_ < count; ++stepsDone_) {
      const Step& step = kSteps[stepsDone_];
      steps_.play(
          host(), [&](std::uint64_t& completed) { return gestureAnswers(step, completed); },
          step.nextLiveAfter, step.tool);
    }
    if (stepsDone_ == kAllSteps) awaitTheRewardPopup(steps_);
    steps_.settle(host());
  }
  // The test has played the next step itself: wait for the hint of the one after.
  void stepPlayedByHand() { host().advanceSeconds(kSteps[stepsDone_++].nextLiveAfter + kRoom); }
  void expectAt(const std::string& path, Vec2 place, float scale) const {
    EXPECT_NEAR(node(path)->getPositionX(), place.x, 0.01) << path;
    EXPECT_NEAR(node(path)->getPositionY(), place.y, 0.01) << path;
    EXPECT_FLOAT_EQ(node(path)->getScaleX(), scale) << path;
  }

 private:
  int stepsDone_ = 0;
  StepChain steps_;
};

TEST_F(SpaTest, AMaskIsOnAtThe241stMoveOverTheFaceWithARubbingSoundEvery40th) {
  const std::size_t start = mark();
  host().touchDown(at("@btn0"));
  EXPECT_EQ(played("sounds/selection.mp3", start), 1);
  EXPECT_FLOAT_EQ(node("@btn0")->getScaleX(), 1.0f) << "picked up at full size";
  moveOver("@facedummyitem", 240);
  EXPECT_EQ(opacity("@faceitem0"), 240);
  EXPECT_EQ(played("sounds/rubbing-sound.mp3", start), 6);
  EXPECT_NE(node("@btn0")->getPosition(), kFaceButton0Rest) << "still rubbing";
  moveOver("@facedummyitem", 1);
  EXPECT_EQ(opacity("@faceitem0"), 255);
  expectAt("@btn0", kFaceButton0Rest, 0.6f);
  EXPECT_TRUE(startsWith(soundsSince(start).back(), "sounds/spaExp/")) << soundsSince(start).back();
  host().touchUp();
  host().advanceSeconds(2.6);
  const std::size_t showered = mark();
  host().tap(at("@shower"));
  EXPECT_EQ(played("sounds/showerrun.mp3", showered), 1) << "the shower is live";
}

TEST_F(SpaTest, AFaceButtonLetGoOffTheFaceSnapsBackRefusesTouchesForHalfASecondAndKeepsItsRub) {
  host().touchDown(at("@btn0"));
  moveOver("@facedummyitem", 100);
  host().touchMove(kAway);
  host().touchUp();
  expectAt("@btn0", kFaceButton0Rest, 0.6f);
  EXPECT_EQ(opacity("@faceitem0"), 100);

  host().advanceSeconds(0.3);
  host().tap(at("@home"));
  EXPECT_EQ(runningLayer(), "GamePlaySceneSpa") << "every touch is refused for 0.5 s";
  EXPECT_FALSE(node("@hintHand")->isVisible());
  host().advanceSeconds(0.3);
  EXPECT_TRUE(node("@hintHand")->isVisible()) << "its hint again";

  host().touchDown(at("@btn0"));
  moveOver("@facedummyitem", 140);
  EXPECT_EQ(opacity("@faceitem0"), 240);
  moveOver("@facedummyitem", 1);
  EXPECT_EQ(opacity("@faceitem0"), 255);
}

TEST_F(SpaTest, ATowelOrCottonStickLetGoGoesBackAndItsHintComesAfterHalfASecond) {
  playSteps(2);
  host().touchDown(at("@towel"));
  EXPECT_FLOAT_EQ(node("@towel")->getScaleX(), 0.8f);
  moveOver("@facedummyitem", 30);
  host().touchMove(kAway);
  host().touchUp();
  expectAt("@towel", kTowelRest, 0.25f);
  EXPECT_EQ(opacity("@faceitem2"), 255 - 30);
  host().advanceSeconds(0.4);
  EXPECT_FALSE(node("@hintHand")->isVisible());
  host().advanceSeconds(0.2);
  EXPECT_TRUE(node("@hintHand")->isVisible());
  host().touchDown(at("@towel"));  // no refusal after the towel
  EXPECT_FLOAT_EQ(node("@towel")->getScaleX(), 0.8f);
}

TEST_F(SpaTest, AWipeThatIsDoneAlreadyFinishesOnTheFirstMove) {
  struct Case {
    int stepsBefore;
    const char* tool;
    const char* zone;
    const char* overlay;
    Vec2 rest;
  };
  const Case cases[] = {
      {2, "@towel", "@facedummyitem", "@faceitem2", kTowelRest},
      {6, "@item0", "@dust", "@dust", kCottonStickRest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    playSteps(c.stepsBefore);
    node(c.overlay)->setOpacity(20);
    host().touchDown(at(c.tool));
    moveOver(c.zone, 1);
    EXPECT_EQ(opacity(c.overlay), 0);
    EXPECT_EQ(node(c.tool)->getPosition(), c.rest);
    host().touchUp();
    stepPlayedByHand();
  }
}

TEST_F(SpaTest, TheShowerSteamerAndPimpleRemoverRunOnceOnATouchAndDoNotFollowTheFinger) {
  struct Case {
    int stepsBefore;
    const char* tool;
    const char* sound;
    double soundAfter;
    int selectionSounds;  // the shower has none
  };
  const Case cases[] = {
      {1, "@shower", "sounds/showerrun.mp3", 0, 0},
      {7, "@item1", "sounds/steamer.mp3", 0.6, 1},
      {8, "@item2", "sounds/hair-pin-select.mp3", 1.6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    playSteps(c.stepsBefore);
    const std::size_t start = mark();
    host().touchDown(at(c.tool));
    host().touchMove(kAway);
    EXPECT_NE(node(c.tool)->getPosition(), kAway);
    host().touchUp();
    host().tap(at(c.tool));  // a second touch during the run is not heard
    host().advanceSeconds(c.soundAfter);
    EXPECT_EQ(played(c.sound, start), 1);
    EXPECT_EQ(played("sounds/selection.mp3", start), c.selectionSounds);
    stepPlayedByHand();
  }
}

TEST_F(SpaTest, ToolsAnswerOnlyInTheirOwnStep) {
  const char* const later[] = {"@shower",           "@towel", "@btn1", "@item0", "@item1", "@item2",
                               "@Darkcircleremover"};
  for (const char* tool : later) {
    SCOPED_TRACE(tool);
    const Vec2 place = node(tool)->getPosition();
    const std::size_t start = mark();
    host().touchDown(at(tool));
    host().touchMove(at("@facedummyitem"));
    host().touchUp();
    EXPECT_TRUE(soundsSince(start).empty());
    EXPECT_EQ(node(tool)->getPosition(), place);
  }
  playSteps(1);
  const std::size_t start = mark();
  host().touchDown(at("@btn0"));
  host().touchMove(at("@facedummyitem"));
  host().touchUp();
  EXPECT_TRUE(soundsSince(start).empty()) << "the first mask is on already";
}

TEST_F(SpaTest, ThePimplesGoOneByOneWithAPopAndTheDarkCirclesFadeAtTheFirstTouch) {
  playSteps(8);
  const std::size_t start = mark();
  host().tap(at("@item2"));
  const char* const pimples[] = {"@pimple3", "@pimple2", "@pimple1", "@pimple0"};
  for (int n = 0; n < 4; ++n) {
    host().advanceSeconds(1.4);
    EXPECT_TRUE(node(pimples[n])->isVisible()) << pimples[n];
    host().advanceSeconds(0.1);
    EXPECT_FALSE(node(pimples[n])->isVisible()) << pimples[n];
    EXPECT_EQ(played("sounds/hair-pin-select.mp3", start), n + 1);
  }
  host().advanceSeconds(3.1);

  host().touchDown(at("@Darkcircleremover"));
  host().touchMove(at("@darkcircles0"));
  host().touchMove(kAway);
  EXPECT_NE(node("@Darkcircleremover")->getPosition(), kAway) << "done: no longer carried";
  host().touchUp();
  host().advanceSeconds(0.4);
  EXPECT_EQ(opacity("@darkcircle0"), 255);
  host().advanceSeconds(1.7);
  EXPECT_EQ(opacity("@darkcircle0"), 0);
  EXPECT_EQ(opacity("@darkcircle1"), 255);
}

TEST_F(SpaTest, TheLastDarkCircleOpensTheRewardPopupForTheSpa) {
  playSteps(11);
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
  ASSERT_NE(node("@next_btn"), nullptr);
  host().advanceSeconds(1.5);
  host().tap(at("@next_btn"));
  host().advanceSeconds(1);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), kSpa);
  EXPECT_EQ(runningLayer(), kAfterTheSpa);
}

// Home and next in the station's states: home always leaves for the map, writing 2, and stops
// the station's script at once; next leaves for station 3 and lets a running script go on.
struct LeaveCase {
  const char* state;
  int stepsBefore;
  bool toolTouched;  // the next step's tool is touched a second before leaving
  bool home;
};

std::string nameOf(const ::testing::TestParamInfo<LeaveCase>& info) {
  return std::string(info.param.state) + (info.param.home ? "Home" : "Next");
}

class SpaLeaveTest : public SpaTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SpaLeaveTest, HomeStopsTheScriptAndWritesTwoNextLeavesItRunning) {
  const LeaveCase& c = GetParam();
  playSteps(c.stepsBefore);
  if (c.toolTouched) {
    host().tap(at(kSteps[c.stepsBefore].tool));
    host().advanceSeconds(1);
  }
  Node* layer = Director::instance().getRunningScene()->getChildren().front();
  const int pointer = SettingsStore::shared().getInt(keys::kHandPointerPosition, -1);
  host().tap(at(c.home ? "@home" : "@next"));
  if (c.home) {
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the rest of the run is cancelled";
  } else if (c.toolTouched) {
    EXPECT_GT(layer->getNumberOfRunningActions(), 0u) << "next leaves the run going";
  }
  host().advanceSeconds(1);
  EXPECT_EQ(runningLayer(), c.home ? "GamePlaySceneSelection" : kAfterTheSpa);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1),
            c.home ? kSpa : pointer);
}

INSTANTIATE_TEST_SUITE_P(States, SpaLeaveTest,
                         ::testing::Values(LeaveCase{"MaskLive", 0, false, true},
                                           LeaveCase{"MaskLive", 0, false, false},
                                           LeaveCase{"Showering", 1, true, true},
                                           LeaveCase{"Showering", 1, true, false},
                                           LeaveCase{"EarCornerOpen", 6, false, true},
                                           LeaveCase{"EarCornerOpen", 6, false, false},
                                           LeaveCase{"PimplesGoing", 8, true, true},
                                           LeaveCase{"PimplesGoing", 8, true, false}),
                         nameOf);

}  // namespace
