// The dance stage, played as a child would: the done, replay and camera buttons answer only once
// they are shown, a second picture replaces the first, a move goes into one slot only, a single
// move loops every 3.3334 s, replay goes back to composing once and ends the station the second
// time, the busy periods swallow touches, the photo keeps the sound button, and home and next
// leave from every state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/document/timeline.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/menu.h"
#include "screens/station_fixture.h"
#include "stations/stage.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kStage = 9;
constexpr double kPanelArrives = 2.7;  // the decoration panel comes in 2 s after the entrance
constexpr const char* kLoopLog = "dplave value";

// The frames of each move on every dancer's timeline.
struct Frames {
  int first;
  int last;
};
constexpr Frames kMoveFrames[] = {{50, 140}, {150, 240}, {250, 340}};

enum class State { Decorating, Composing, Dancing, ComposingAgain };

class StageTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kStage);
    host().advanceSeconds(kPanelArrives);
  }

  GamePlaySceneStage* stage() const {
    Scene* scene = Director::instance().getRunningScene();
    return scene ? dynamic_cast<GamePlaySceneStage*>(scene->getChildren().front()) : nullptr;
  }
  float scale(const std::string& path) const { return node(path)->getScale(); }
  int pointer() const { return SettingsStore::shared().getInt(keys::kHandPointerPosition, -1); }
  int loopLogs() const {
    const auto& lines = host().logLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find(kLoopLog) != std::string::npos;
    }));
  }
  // The move each dancer is dancing now (-1: none of them).
  int moveDanced(std::size_t dancer) const {
    const int frame = stage()->danceTimeline(dancer)->getCurrentFrame();
    for (int m = 0; m < kStageMoves; ++m) {
      if (frame >= kMoveFrames[m].first && frame <= kMoveFrames[m].last) return m;
    }
    return -1;
  }

  void choose(int category, int item) {
    tapNode("@stageBtn/btn_" + std::to_string(category));
    host().advanceSeconds(0.6);
    tapNode("@icon" + std::to_string(category) + "-" + std::to_string(item));
    host().advanceSeconds(0.6);
  }
  void decorate() {
    for (int c = 0; c < kStageCategories; ++c) choose(c, c);
  }
  void place(int move) {
    tapNode("@danceBtn/btn_" + std::to_string(move));
    host().advanceSeconds(0.4);
  }
  void clear(int slot) {
    tapNode("@danceBtn/opt_" + std::to_string(slot));
    host().advanceSeconds(0.4);
  }
  void startDance() {
    tapNode("@danceBtn/tickBtn");
    host().advanceSeconds(0.5);
  }
  void replay() {
    tapNode("@replay");
    host().advanceSeconds(0.5);
  }
  void playTo(State state) {
    if (state == State::Decorating) return;
    decorate();
    tapNode("@stageBtn/tickBtn");
    host().advanceSeconds(0.9);
    if (state == State::Composing) return;
    place(0);
    startDance();
    if (state == State::Dancing) return;
    replay();
  }
};

TEST_F(StageTest, DoneReplayAndCameraAnswerOnlyOnceShown) {
  // Each sits at scale 0 until its time; a tap on its very centre (its whole empty box) does
  // nothing.
  choose(0, 1);
  choose(1, 1);
  choose(2, 1);
  tapNode("@stageBtn/tickBtn");  // three categories of four: not yet
  host().advanceSeconds(0.5);
  EXPECT_FALSE(node("@Girl1")->isVisible());
  choose(3, 1);
  tapNode("@stageBtn/tickBtn");
  host().advanceSeconds(0.9);
  EXPECT_TRUE(node("@Girl1")->isVisible());

  const std::size_t mark = host().startedSounds().size();
  // The replay button sits apart from every button of the panels, which are not all away yet.
  for (const char* hidden : {"@replay", "@camera", "@danceBtn/tickBtn"}) {
    tapNode(hidden);
    host().advanceSeconds(0.5);
  }
  EXPECT_EQ(stage()->danceCount(), 0);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
}

TEST_F(StageTest, ASecondPictureReplacesTheFirstAndTheCategoryStaysDone) {
  choose(0, 1);
  EXPECT_EQ(picture("@item_0"), "Decoration/item_0/1.png");
  EXPECT_TRUE(node("@item_0")->isVisible());
  const std::size_t mark = host().startedSounds().size();
  choose(0, 3);
  EXPECT_EQ(picture("@item_0"), "Decoration/item_0/3.png");
  EXPECT_FLOAT_EQ(scale("@stageBtn/btn_0/tick"), 1);
  EXPECT_FLOAT_EQ(scale("@stageBtn/tickBtn"), 0) << "one category of four is done";
  const std::vector<std::string> sounds = soundsSince(mark);
  ASSERT_EQ(sounds.size(), 6u);
  EXPECT_EQ(sounds[0], "selection.mp3");
  EXPECT_EQ(sounds[1], "sounds/decoration-item-apply.mp3");
  EXPECT_TRUE(startsWith(sounds[2], "sounds/danceExp/")) << sounds[2];
  EXPECT_EQ(sounds[3], "applyItem.mp3");
  EXPECT_TRUE(startsWith(sounds[4], "nEx_")) << sounds[4];
  EXPECT_TRUE(startsWith(sounds[5], "sounds/success_")) << sounds[5];
}

TEST_F(StageTest, AMoveTakesOneSlotAndAFullRowIgnoresTheMoves) {
  playTo(State::Composing);
  place(0);
  place(0);  // already placed: it only flashes
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_0/sprite"), 1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_1/sprite"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/tickBtn"), 1);
  place(2);
  place(1);
  EXPECT_EQ(picture("@danceBtn/opt_1/sprite"), "Decoration/d_2.png");
  EXPECT_EQ(picture("@danceBtn/opt_2/sprite"), "Decoration/d_1.png");

  // All three placed: a move button does not even flash.
  host().advanceSeconds(0.5);  // the last flash is over
  tapNode("@danceBtn/btn_1");
  host().advanceSeconds(0.2);
  EXPECT_EQ(node("@danceBtn/btn_1/inner")->getOpacity(), 0);

  // Clearing a slot frees its move, which goes back into the lowest free slot.
  clear(1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/btn_2/tick"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_1/cross"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/tickBtn"), 1) << "two slots are still filled";
  place(2);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_1/sprite"), 1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_1/cross"), 0.8f);

  for (int s = 0; s < kStageSlots; ++s) clear(s);
  EXPECT_FLOAT_EQ(scale("@danceBtn/tickBtn"), 0) << "nothing left to dance";
}

TEST_F(StageTest, AFilledAndClearedSlotRefillsToItsFullSize) {
  // Cleared and filled again before its shrink has ended, the slot still ends at full size.
  playTo(State::Composing);
  place(1);
  tapNode("@danceBtn/opt_0");
  tapNode("@danceBtn/btn_1");
  host().advanceSeconds(0.5);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_0/sprite"), 1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_0/cross"), 0.8f);
}

TEST_F(StageTest, ASlotBeingClearedOrEmptyDoesNotAnswer) {
  playTo(State::Composing);
  place(1);
  tapNode("@danceBtn/opt_0");
  tapNode("@danceBtn/opt_0");  // its picture is still shrinking away
  host().advanceSeconds(0.4);
  tapNode("@danceBtn/opt_0");  // empty
  host().advanceSeconds(0.4);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_0/sprite"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/btn_1/tick"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/tickBtn"), 0);
  place(1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_0/sprite"), 1) << "the move goes back into its slot";
  EXPECT_FLOAT_EQ(scale("@danceBtn/btn_1/tick"), 1);
}

// A child drums on the tray: moves and slots in every rhythm, from one frame apart to a few
// tenths of a second. Nothing crashes, and once the taps stop each move is ticked exactly when
// a slot holds it.
TEST_F(StageTest, NoRhythmOfTapsOnTheTrayBreaksIt) {
  playTo(State::Composing);
  const std::vector<std::string> tray{"@danceBtn/btn_0", "@danceBtn/btn_1", "@danceBtn/btn_2",
                                      "@danceBtn/opt_0", "@danceBtn/opt_1", "@danceBtn/opt_2"};
  unsigned seed = 12345;  // a fixed walk, the same on every run
  auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int tap = 0; tap < 600; ++tap) {
    tapNode(tray[next(static_cast<unsigned>(tray.size()))]);
    host().advanceFrames(static_cast<int>(next(10)));
  }
  host().advanceSeconds(1);
  for (int m = 0; m < kStageMoves; ++m) {
    bool inASlot = false;
    for (int s = 0; s < kStageSlots; ++s) {
      const std::string slot = "@danceBtn/opt_" + std::to_string(s) + "/sprite";
      inASlot = inASlot ||
                (scale(slot) == 1 && picture(slot) == "Decoration/d_" + std::to_string(m) + ".png");
    }
    EXPECT_EQ(scale("@danceBtn/btn_" + std::to_string(m) + "/tick"), inASlot ? 1 : 0)
        << "move " << m;
  }
}

TEST_F(StageTest, OneMoveInTheSecondSlotPlaysEveryThreeAndAThirdSeconds) {
  playTo(State::Composing);
  place(0);
  place(2);
  clear(0);  // only the second slot holds a move: the cartwheel
  const int logsBefore = loopLogs();
  tapNode("@danceBtn/tickBtn");
  host().advanceSeconds(0.4);
  for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(moveDanced(d), 2) << "dancer " << d;
  EXPECT_EQ(loopLogs(), logsBefore + 1);
  host().advanceSeconds(3.0);  // the cartwheel has ended, the next has not begun
  EXPECT_EQ(loopLogs(), logsBefore + 1);
  host().advanceSeconds(0.2);
  EXPECT_EQ(loopLogs(), logsBefore + 2);
  EXPECT_EQ(moveDanced(1), 2);
  // A wait ends on a whole frame: 3.3334 s is 101 frames here.
  host().advanceSeconds(3.2);
  EXPECT_EQ(loopLogs(), logsBefore + 2);
  host().advanceSeconds(0.2);
  EXPECT_EQ(loopLogs(), logsBefore + 3);
  EXPECT_FLOAT_EQ(scale("@replay"), 1);
  EXPECT_FLOAT_EQ(scale("@camera"), 1);
}

TEST_F(StageTest, ThreeMovesFollowInSlotOrder) {
  playTo(State::Composing);
  place(1);
  place(2);
  place(0);
  tapNode("@danceBtn/tickBtn");
  for (int expected : {1, 2, 0, 1}) {
    host().advanceSeconds(0.4);
    EXPECT_EQ(moveDanced(2), expected);
    host().advanceSeconds(3.3334 - 0.4);
  }
}

TEST_F(StageTest, ReplayComposesAgainOnceThenTheWinnersAndThePopup) {
  playTo(State::Composing);
  place(0);
  place(1);
  place(2);
  startDance();
  host().advanceSeconds(1);
  replay();
  EXPECT_FLOAT_EQ(scale("@replay"), 0);
  EXPECT_FLOAT_EQ(scale("@camera"), 0);
  EXPECT_FLOAT_EQ(scale("@danceBtn/tickBtn"), 1);
  EXPECT_FLOAT_EQ(scale("@danceBtn/opt_2/sprite"), 1) << "the dance is kept to be changed";
  EXPECT_EQ(soundsSince(0).back(), "sounds/bg.mp3");

  // Started again within the old loop's wait, only the new loop runs: one start in 10 s.
  clear(2);
  place(2);
  const int logsBefore = loopLogs();
  startDance();
  host().advanceSeconds(9.6);
  EXPECT_EQ(loopLogs(), logsBefore + 1);
  EXPECT_EQ(stage()->danceCount(), 2);

  const int pointerBefore = pointer();
  tapNode("@replay");
  host().advanceSeconds(1.7);
  EXPECT_NEAR(node("@winnerBg")->getPositionY(), 177.59f, 0.01f);
  EXPECT_EQ(soundsSince(0).back(), "sounds/bg.mp3");
  host().advanceSeconds(3.5);
  EXPECT_NEAR(node("@winnerBg")->getPositionY(), -177.59f, 0.01f);
  EXPECT_NE(node("@levelUpMenu"), nullptr) << "the reward popup is open";
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
  EXPECT_EQ(pointer(), pointerBefore);
  // The station takes no more touches: the popup's own buttons answer.
  tapNode("@camera");
  EXPECT_EQ(runningLayer(), "GamePlaySceneStage");
}

// Each step that starts a busy period, and how long it lasts: home does nothing inside it and
// leaves after it.
struct BusyCase {
  const char* name;
  State from;
  std::vector<const char*> taps;
  double seconds;
};

class StageBusyTest : public StageTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(StageBusyTest, HomeWaitsOutTheBusyPeriod) {
  const BusyCase& busy = GetParam();
  playTo(busy.from);
  for (std::size_t i = 0; i + 1 < busy.taps.size(); ++i) {
    tapNode(busy.taps[i]);
    host().advanceSeconds(0.6);
  }
  tapNode(busy.taps.back());
  EXPECT_TRUE(stage()->isBusy());
  host().advanceSeconds(busy.seconds - 0.2);
  tapNode("@home");
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneStage");
  EXPECT_FALSE(stage()->isBusy());
  tapNode("@home");
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

INSTANTIATE_TEST_SUITE_P(
    Periods, StageBusyTest,
    ::testing::Values(
        BusyCase{"Category", State::Decorating, {"@stageBtn/btn_2"}, 0.5},
        BusyCase{"Picture", State::Decorating, {"@stageBtn/btn_2", "@icon2-4"}, 0.5},
        BusyCase{"DancePanelIn", State::Composing, {"@danceBtn/btn_0", "@danceBtn/tickBtn"}, 0.3},
        BusyCase{"ComposeAgain", State::Dancing, {"@replay"}, 0.3}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(StageTest, ThePhotoKeepsTheSoundButton) {
  playTo(State::Dancing);
  Menu* soundButton = nullptr;
  for (Node* child : stage()->getChildren()) {
    if (auto* menu = dynamic_cast<Menu*>(child)) soundButton = menu;
  }
  ASSERT_NE(soundButton, nullptr);
  host().touchDown(centreOnScreen(node("@camera")));
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@replay")->isVisible());
  EXPECT_FALSE(node("@stageBtn")->isVisible());
  EXPECT_TRUE(soundButton->isVisible());
  host().touchUp();
  host().advanceSeconds(0.5);
  for (const char* back : {"@home", "@next", "@camera", "@replay", "@stageBtn"}) {
    EXPECT_TRUE(node(back)->isVisible()) << back;
  }
}

// Home leaves for the map and records the stage, next goes on to the cake and records nothing;
// both hand the game's music back.
class StageLeaveTest : public StageTest,
                       public ::testing::WithParamInterface<std::tuple<State, bool>> {};

TEST_P(StageLeaveTest, HomeAndNextLeaveFromEveryState) {
  const auto [state, home] = GetParam();
  playTo(state);
  const int pointerBefore = pointer();
  const std::size_t mark = host().startedSounds().size();
  tapNode(home ? "@home" : "@next");
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"sounds/selection.mp3", "sounds/bg.mp3"}));
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), home ? "GamePlaySceneSelection" : "GamePlaySceneCake");
  EXPECT_EQ(pointer(), home ? kStage : pointerBefore);
}

std::string leaveCaseName(const ::testing::TestParamInfo<StageLeaveTest::ParamType>& info) {
  static const char* const kNames[] = {"Decorating", "Composing", "Dancing", "ComposingAgain"};
  const auto [state, home] = info.param;
  return std::string(kNames[static_cast<int>(state)]) + (home ? "Home" : "Next");
}

INSTANTIATE_TEST_SUITE_P(States, StageLeaveTest,
                         ::testing::Combine(::testing::Values(State::Decorating, State::Composing,
                                                              State::Dancing,
                                                              State::ComposingAgain),
                                            ::testing::Bool()),
                         leaveCaseName);

}  // namespace
