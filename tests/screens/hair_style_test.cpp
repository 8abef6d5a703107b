// The hair salon, played as a child would on the headless host: the number of rubbing moves
// each step takes from the scene file's opacities, tools that answer only in their own step, a
// hand rubbed beside the head, curlers let go off the head and landing, the refused touches
// while a curler lands and the clock runs, and home and next in every state.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "stations/station_registry.h"
#include "support/headless_test.h"
#include "support/timed_step.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kSalon = 3;
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kSoap = "sounds/hairStyle/soap.mp3";
const Vec2 kHandRest{481, 492};
const Vec2 kTrayPlaces[] = {{183, 117}, {363, 117}, {522, 117}, {742, 117}};
const Vec2 kLeftLanding{412, 489};
// From the fourth curler's landing move until the reward popup: its landing (1.4 s) and the clock.
constexpr double kCurlsSet = 14.5;

// Where the salon is, in the order a child meets it: each stage is reached when its tool has
// just been armed.
enum class Stage { Intro, Wash, Foam, Rinse, Dry, Mask, Cut, Comb, Curl, Finale };

class HairStyleTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    startHost(startingAtStation([] { return std::make_unique<AppDelegate>(); }, kSalon));
    pointerAtStart_ = pointer();
  }

  Node* node(const std::string& path) const { return host().findNode(path); }
  Vec2 at(const std::string& path) const {
    Node* found = node(path);
    EXPECT_NE(found, nullptr) << path;
    return found ? centreOnScreen(found) : Vec2{};
  }
  Vec2 head() const { return at("@headDummy"); }
  // As a player would: an interstitial shown over the game is closed first, since it covers it.
  void tap(const std::string& path) {
    host().closeInterstitial();
    host().tap(at(path));
  }
  long played(const std::string& path) const {
    const auto sounds = host().startedSounds();
    return std::count(sounds.begin(), sounds.end(), path);
  }
  std::string runningLayer() const {
    return mainLayerClassName(Director::instance().getRunningScene());
  }
  int pointer() const { return SettingsStore::shared().getInt(keys::kHandPointerPosition, -1); }

  // Picks the tool up and rubs it over the head until its step completes; the moves it took.
  int rubToTheEnd(const std::string& tool) {
    host().closeInterstitial();
    const long before = played(kCompletion);
    host().touchDown(at(tool));
    const Vec2 centre = head();
    int moves = 0;
    while (played(kCompletion) == before && moves < 1000) {
      host().touchMove(centre + Vec2(moves % 2 ? -6.0f : 6.0f, 0));
      ++moves;
    }
    host().touchUp();
    movesTaken_[tool] = moves;
    return moves;
  }

  // Plays on from where the salon is to the stage (each step as a child finishes it).
  void playTo(Stage stage) {
    while (stage_ < stage) {
      switch (stage_) {
        case Stage::Intro:
          host().advanceSeconds(3.7);
          break;
        case Stage::Wash:
          tap("@shampoo");
          host().advanceSeconds(6.5);
          break;
        case Stage::Foam:
          rubToTheEnd("@handRub");
          host().advanceSeconds(2.3);
          break;
        case Stage::Rinse:
          tap("@shower");
          host().advanceSeconds(8.1);
          break;
        case Stage::Dry:
          rubToTheEnd("@towel");
          host().advanceSeconds(2.4);
          break;
        case Stage::Mask:
          rubToTheEnd("@brush");
          host().advanceSeconds(4.3);
          break;
        case Stage::Cut:
          tap("@scissor");
          host().advanceSeconds(7.2);
          break;
        case Stage::Comb:
          rubToTheEnd("@comb");
          host().advanceSeconds(4.2);
          break;
        case Stage::Curl:
          for (int i = 1; i <= 4; ++i) {
            dragCurler(i, head());
            host().advanceSeconds(i < 4 ? 1.5 : 0.5);
          }
          break;
        case Stage::Finale:
          return;
      }
      stage_ = static_cast<Stage>(static_cast<int>(stage_) + 1);
    }
  }

  static std::string trayCurler(int i) { return "@hairSalon/roller" + std::to_string(i); }
  static std::string wornCurler(int i) { return "@hairBone/roller" + std::to_string(i); }
  // Drags the curler from its tray place to `to` in ten moves; the frames run before the move
  // that brought the finger onto the head, where a held curler lands (0 when none did).
  std::uint64_t dragCurler(int i, Vec2 to, Vec2 grip = {}) {
    host().closeInterstitial();
    const Vec2 from = at(trayCurler(i)) + grip;
    const Rect head = boxOnScreen(node("@headDummy"));
    std::uint64_t onTheHead = 0;
    host().touchDown(from);
    for (int step = 1; step <= 10; ++step) {
      const Vec2 point = from + (to - from) * (step / 10.0f);
      if (!onTheHead && head.containsPoint(point)) onTheHead = framesRun();
      host().touchMove(point);
    }
    host().touchUp();
    return onTheHead;
  }

  Stage stage_ = Stage::Intro;
  int pointerAtStart_ = 0;
  std::map<std::string, int> movesTaken_;
};

TEST_F(HairStyleTest, EachRubTakesItsCountOfMovesFromTheStartingOpacities) {
  playTo(Stage::Curl);
  const std::map<std::string, int> expected{
      {"@handRub", 231},  // foam: 230 up from 0
      {"@towel", 236},    // dry: 235 down from 255
      {"@brush", 419},    // mask: 219 up, then 199 down
      {"@comb", 206},     // comb: 205 down from the scene file's 255
  };
  EXPECT_EQ(movesTaken_, expected);
  EXPECT_FALSE(node("@hairCut1")->isVisible());
  EXPECT_EQ(node("@headDummy")->getOpacity(), 0);
  EXPECT_EQ(node("@waterDrops")->getOpacity(), 0);
  EXPECT_EQ(node("@mask")->getOpacity(), 0);
}

TEST_F(HairStyleTest, ToolsAnswerOnlyInTheirOwnStepAndASecondTapIsIgnored) {
  struct Case {
    Stage stage;
    std::vector<std::string> idle;  // armed tools of other steps, or the tool of a done step
  };
  const Case cases[] = {
      {Stage::Wash, {"@shower", "@towel", "@brush"}},
      {Stage::Foam, {"@shampoo", "@shower", "@towel"}},
      {Stage::Rinse, {"@shampoo", "@towel", "@brush"}},
      {Stage::Cut, {"@shampoo", "@shower", "@towel", "@brush", "@comb"}},
      {Stage::Comb, {"@scissor", "@shampoo", "@shower"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    playTo(c.stage);
    for (const std::string& tool : c.idle) {
      const long before = played(kSelection);
      host().closeInterstitial();
      host().touchDown(at(tool));
      host().touchMove(head());
      host().touchUp();
      EXPECT_EQ(played(kSelection), before) << tool;
    }
    if (c.stage == Stage::Wash) {
      tap("@shampoo");
      tap("@shampoo");
      host().advanceSeconds(1);
      EXPECT_EQ(played(kSelection), 1);
      EXPECT_EQ(played("sounds/hairStyle/drops.mp3"), 1);
      host().advanceSeconds(5.5);
      stage_ = Stage::Foam;
    }
  }
}

TEST_F(HairStyleTest, TheHandBesideTheHeadNeitherCountsNorSoundsAndLetGoKeepsTheFoam) {
  playTo(Stage::Foam);
  Node* foam = node("@mask_0");
  host().closeInterstitial();
  host().touchDown(kHandRest);
  for (int i = 0; i < 20; ++i) host().touchMove({200.0f + i, 300});
  EXPECT_EQ(foam->getOpacity(), 0);
  EXPECT_EQ(played(kSoap), 0);
  for (int i = 0; i < 50; ++i) host().touchMove(head() + Vec2(i % 2 ? 6.0f : -6.0f, 0));
  EXPECT_EQ(foam->getOpacity(), 50);
  EXPECT_EQ(played(kSoap), 1) << "the loop starts once per drag";
  host().touchMove({800, 150});
  host().touchUp();
  host().advanceSeconds(0.25);  // glided back; its call for a touch wiggles it about its place
  EXPECT_LT(node("@handRub")->getPosition().distance(kHandRest), 25.0f);
  EXPECT_EQ(foam->getOpacity(), 50);
  EXPECT_EQ(rubToTheEnd("@handRub"), 181) << "it goes on from where it was";
  EXPECT_EQ(foam->getOpacity(), 255);
}

TEST_F(HairStyleTest, ACurlerLetGoFliesBackToItsOwnTrayPlaceAndTwoShareEachLanding) {
  playTo(Stage::Curl);
  // Gripped off its centre and let go beside the head.
  dragCurler(3, {300, 350}, {20, 8});
  host().advanceSeconds(0.25);
  EXPECT_EQ(node(trayCurler(3))->getPosition(), kTrayPlaces[2]);

  for (int i : {2, 1}) {
    dragCurler(i, head());
    host().advanceSeconds(1.5);
    EXPECT_EQ(node(trayCurler(i))->getPosition(), kLeftLanding) << i;
    EXPECT_FALSE(node(trayCurler(i))->isVisible()) << i;
    EXPECT_TRUE(node(wornCurler(i))->isVisible()) << i;
  }
  const long before = played(kSelection);
  host().tap(kLeftLanding);
  EXPECT_EQ(played(kSelection), before) << "a placed curler cannot be picked again";
}

TEST_F(HairStyleTest, WhileACurlerLandsAndTheClockRunsEveryTouchIsRefused) {
  playTo(Stage::Curl);
  dragCurler(1, head());
  host().advanceSeconds(0.5);
  const Vec2 second = node(trayCurler(2))->getPosition();
  dragCurler(2, head());
  EXPECT_EQ(node(trayCurler(2))->getPosition(), second);
  tap("@home");
  EXPECT_EQ(runningLayer(), "GamePlaySceneHairStyle");
  host().advanceSeconds(1.0);
  dragCurler(2, head());
  host().advanceSeconds(1.5);
  EXPECT_TRUE(node(wornCurler(2))->isVisible()) << "answers again once the first has landed";

  dragCurler(3, head());
  host().advanceSeconds(1.5);
  const TimedStep curlsSet{dragCurler(4, head()), kCurlsSet};
  // The fourth lands, then the clock runs while the curls set: 14.5 s in all.
  for (double wait : {0.5, 4.5, 7.0}) {
    host().advanceSeconds(wait);
    tap("@home");
    EXPECT_EQ(runningLayer(), "GamePlaySceneHairStyle");
  }
  expectTimedStep(
      host(), curlsSet, [this] { return node("@levelUpMenu") != nullptr; }, "the reward popup");
  EXPECT_TRUE(node("@HairCurl")->isVisible());
  EXPECT_FALSE(node("@HairStraight")->isVisible());
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_EQ(pointer(), pointerAtStart_);
}

// Home leaves for the map and records the salon; next skips to the hand spa and records nothing, in
// every state until the finale hides them. Both leave with the selection sound.
class HairStyleLeaveTest : public HairStyleTest,
                           public ::testing::WithParamInterface<std::tuple<Stage, bool>> {};

TEST_P(HairStyleLeaveTest, HomeAndNextLeaveFromEveryState) {
  const auto [stage, home] = GetParam();
  playTo(stage);
  // The exit menu locks the salon's touches for its first 3 s; the intro lasts 3.7 s.
  if (stage == Stage::Intro) host().advanceSeconds(3.1);
  if (stage == Stage::Foam) {
    host().touchDown(kHandRest);  // some foam rubbed in, the hand gliding back
    host().touchMove(head());
    host().touchUp();
  }
  const long selections = played(kSelection);
  tap(home ? "@home" : "@next");
  EXPECT_EQ(played(kSelection), selections + 1);
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), home ? "GamePlaySceneSelection" : "GamePlaySceneHandSpa");
  EXPECT_EQ(pointer(), home ? kSalon : pointerAtStart_);
}

std::string caseName(const ::testing::TestParamInfo<HairStyleLeaveTest::ParamType>& info) {
  static const char* const kNames[] = {"Intro", "Wash", "Foam", "Rinse", "Dry",
                                       "Mask",  "Cut",  "Comb", "Curl",  "Finale"};
  const auto [stage, home] = info.param;
  return std::string(kNames[static_cast<int>(stage)]) + (home ? "Home" : "Next");
}

INSTANTIATE_TEST_SUITE_P(States, HairStyleLeaveTest,
                         ::testing::Combine(::testing::Values(Stage::Intro, Stage::Wash,
                                                              Stage::Foam, Stage::Cut, Stage::Curl),
                                            ::testing::Bool()),
                         caseName);

}  // namespace
