// The hand spa, played as a child would: each tool answers only in its own step, a tool let go
// off the hand glides back and keeps its progress, rubbing counts moves, a pedicure tool rubs
// both toenails with one counter and ends only with both, a colour changes the nails at once,
// and home and next leave from every state.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "screens/station_fixture.h"
#include "stations/station_registry.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kHandSpa = 4;
constexpr int kMoves = 245;  // enough to finish any rub from its start
const Vec2 kOffTheHand{850, 600};

// The steps in order; playing "up to" one leaves its tool live.
enum class Stage {
  Mask,
  Shower,
  Towel,
  Cutter,
  File,
  Colour,
  Brush,
  Remover,
  Polisher,
  Steamer,
  Popup
};

class HandSpaTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kHandSpa);
    waitForTheFirstTool();
  }

  // The interstitial is closed as a player would; after the intro's 5 s the hand mask is live.
  void waitForTheFirstTool() {
    host().advanceSeconds(2.2);
    host().closeInterstitial();
    host().advanceSeconds(3);
  }
  // The station from its entry again, for the next case of a table.
  void enterAgain() {
    host().restart();
    waitForTheFirstTool();
  }

  Node* node(const std::string& path) const {
    Node* found = host().findNode(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
  }

  std::size_t soundMark() const { return host().startedSounds().size(); }
  int playedSince(std::size_t mark, const std::string& path) const {
    const std::vector<std::string> all = host().startedSounds();
    return static_cast<int>(std::count(all.begin() + static_cast<long>(mark), all.end(), path));
  }

  void tap(const std::string& path) { host().tap(at(path)); }
  // Picks the tool up and carries it to the point (one move).
  void carry(const std::string& tool, Vec2 to) {
    host().touchDown(at(tool));
    host().touchMove(to);
  }
  void rub(const std::string& tool, Vec2 over, int moves = kMoves) {
    carry(tool, over);
    wiggle(over, moves);
    host().touchUp();
  }
  Vec2 hand() const { return at("@Handitem1"); }
  Vec2 bothToenails() const { return (at("@dummitem0") + at("@dummitem1")) * 0.5f; }

  // Plays every step before `stage` and waits until its tool is live.
  void playUpTo(Stage stage) {
    const struct {
      Stage stage;
      std::function<void()> play;
    } steps[] = {
        {Stage::Mask,
         [&] {
           rub("@item0", hand());
           host().advanceSeconds(2.6);
         }},
        {Stage::Shower,
         [&] {
           tap("@item1");
           host().advanceSeconds(7.1);
         }},
        {Stage::Towel,
         [&] {
           rub("@item2", hand());
           host().advanceSeconds(4.6);
         }},
        {Stage::Cutter,
         [&] {
           tap("@item3");
           host().advanceSeconds(5.9);
           tap("@item3");
           host().advanceSeconds(7.9);
         }},
        {Stage::File,
         [&] {
           tap("@item4");
           host().advanceSeconds(8.4);
           tap("@item4");
           host().advanceSeconds(12.9);
         }},
        {Stage::Colour,
         [&] {
           tap("@0");
           host().advanceSeconds(3.1);
         }},
        {Stage::Brush,
         [&] {
           rub("@nailpolishBrush", hand());
           host().advanceSeconds(7.1);
         }},
        {Stage::Remover,
         [&] {
           rub("@PedicureBg/item0", bothToenails());
           host().advanceSeconds(2.6);
         }},
        {Stage::Polisher,
         [&] {
           rub("@PedicureBg/item1", bothToenails());
           host().advanceSeconds(6.6);
         }},
        {Stage::Steamer,
         [&] {
           tap("@front");
           host().advanceSeconds(8.6);
         }},
    };
    for (const auto& step : steps) {
      if (step.stage == stage) return;
      step.play();
    }
  }
};

TEST_F(HandSpaTest, OnlyTheLiveToolAnswers) {
  struct Case {
    Stage stage;
    std::vector<const char*> asleep;  // tools on the screen that must not answer
    const char* live;
  };
  const Case cases[] = {
      {Stage::Mask, {"@item1", "@item2", "@Handitem1"}, "@item0"},
      {Stage::Shower, {"@item0", "@item2"}, "@item1"},
      {Stage::Towel, {"@item0", "@item1"}, "@item2"},
      {Stage::Cutter, {"@item4"}, "@item3"},
      {Stage::File, {"@item3"}, "@item4"},
      {Stage::Remover, {"@PedicureBg/item1", "@dummitem0"}, "@PedicureBg/item0"},
      {Stage::Polisher, {"@PedicureBg/item0"}, "@PedicureBg/item1"},
      {Stage::Brush, {"@Handitem1"}, "@nailpolishBrush"},
      {Stage::Steamer, {}, "@front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    playUpTo(c.stage);
    for (const char* tool : c.asleep) {
      const Vec2 before = node(tool)->getPosition();
      const std::size_t mark = soundMark();
      tap(tool);
      host().advanceSeconds(0.1);
      EXPECT_EQ(playedSince(mark, "sounds/selection.mp3"), 0) << tool;
      EXPECT_EQ(node(tool)->getPosition(), before) << tool;
    }
    const std::size_t mark = soundMark();
    host().touchDown(at(c.live));
    EXPECT_EQ(playedSince(mark, "sounds/selection.mp3"), 1);
    host().touchUp();
    host().advanceSeconds(0.6);  // a dragged tool glides back; its hint comes again
    enterAgain();
  }
}

TEST_F(HandSpaTest, AToolLetGoOffTheHandGlidesBackKeepsItsProgressAndCountsOnFromThere) {
  const Vec2 rest = node("@item0")->getPosition();
  const std::size_t mark = soundMark();
  carry("@item0", hand());  // the move onto the hand counts
  wiggle(hand(), 49);
  EXPECT_EQ(node("@Handitem0")->getOpacity(), 50);
  EXPECT_FLOAT_EQ(node("@item0")->getScaleX(), 0.8f);

  host().touchMove(kOffTheHand);
  host().touchUp();
  EXPECT_FLOAT_EQ(node("@item0")->getScaleX(), 0.5f);
  EXPECT_NE(node("@item0")->getPosition(), rest) << "it glides, it does not jump";
  host().advanceSeconds(0.2);
  const std::size_t refused = soundMark();
  tap("@item0");
  EXPECT_EQ(playedSince(refused, "sounds/selection.mp3"), 0) << "touches wait for 0.5 s";
  host().advanceSeconds(0.35);
  EXPECT_EQ(node("@item0")->getPosition(), rest);
  EXPECT_TRUE(node("@hint")->isVisible()) << "the hint comes again";
  EXPECT_EQ(node("@Handitem0")->getOpacity(), 50);

  // 190 more counted moves reach 240; the move after them finishes.
  carry("@item0", hand());
  wiggle(hand(), 189);
  EXPECT_EQ(node("@Handitem0")->getOpacity(), 240);
  EXPECT_EQ(playedSince(mark, "sounds/hand-maskstr.mp3"), 0);
  wiggle(hand(), 1);
  EXPECT_EQ(node("@Handitem0")->getOpacity(), 255);
  EXPECT_EQ(playedSince(mark, "sounds/hand-maskstr.mp3"), 1);
  EXPECT_EQ(playedSince(mark, "sounds/rubbing.mp3"), 6) << "every 40th of 240 counted moves";
  host().touchUp();
}

TEST_F(HandSpaTest, APedicureToolRubsBothToenailsAtOnceWithOneCounterAndEndsOnlyWithBoth) {
  playUpTo(Stage::Remover);
  const Vec2 rest = node("@PedicureBg/item0")->getPosition();
  const std::size_t mark = soundMark();
  carry("@PedicureBg/item0", bothToenails());
  wiggle(bothToenails(), 19);
  EXPECT_EQ(node("@oldNailpolish0")->getOpacity(), 255 - 20);
  EXPECT_EQ(node("@oldNailpolish1")->getOpacity(), 255 - 20);
  EXPECT_EQ(playedSince(mark, "sounds/rubbing.mp3"), 1) << "40 counts on one counter";

  // Only the first toenail: it finishes, the tool stays in the hand.
  const Vec2 firstOnly = at("@dummitem0") - Vec2(60, 0);
  wiggle(firstOnly, 240);
  EXPECT_EQ(node("@oldNailpolish0")->getOpacity(), 0);
  EXPECT_EQ(node("@oldNailpolish1")->getOpacity(), 255 - 20);
  EXPECT_NE(node("@PedicureBg/item0")->getPosition(), rest) << "still in the hand";
  host().advanceSeconds(3);
  EXPECT_FALSE(node("@pedHint")->isVisible()) << "the next tool is not live yet";

  const Vec2 secondOnly = at("@dummitem1") + Vec2(60, 0);
  wiggle(secondOnly, 240);
  EXPECT_EQ(node("@oldNailpolish1")->getOpacity(), 0);
  host().touchUp();
  host().advanceSeconds(1);
  const std::size_t locked = soundMark();
  tap("@PedicureBg/item1");
  EXPECT_EQ(playedSince(locked, "sounds/selection.mp3"), 0) << "touches wait for the next tool";
  host().advanceSeconds(1.6);
  EXPECT_EQ(node("@PedicureBg/item0")->getPosition(), rest);
  EXPECT_TRUE(node("@pedHint")->isVisible());
  const std::size_t live = soundMark();
  tap("@PedicureBg/item1");
  EXPECT_EQ(playedSince(live, "sounds/selection.mp3"), 1);
}

TEST_F(HandSpaTest, AColourScalesItsCellAndChangesTheNailsAtOnceThenTheGridLeaves) {
  playUpTo(Stage::Colour);
  tap("@4");
  EXPECT_FLOAT_EQ(node("@4")->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(node("@0")->getScaleX(), 1.0f);
  EXPECT_EQ(picture("@Handitem2"), "Manicure/Handnailcolour/5.png");
  EXPECT_EQ(node("@Handitem2")->getOpacity(), 0) << "the brush paints it on";

  host().advanceSeconds(0.5);
  tap("@1");
  EXPECT_EQ(picture("@Handitem2"), "Manicure/Handnailcolour/5.png") << "touches wait";
  host().advanceSeconds(2.6);
  for (int cell = 0; cell < 6; ++cell) {
    EXPECT_LT(at("@" + std::to_string(cell)).x, 0) << "out of reach: " << cell;
  }
  EXPECT_TRUE(node("@nailpolishBrush")->isVisible());
  rub("@nailpolishBrush", hand());
  EXPECT_EQ(node("@Handitem2")->getOpacity(), 255);
}

TEST_F(HandSpaTest, HomeAndNextLeaveFromEveryStateAndThePopupHidesThem) {
  struct Case {
    Stage stage;
    double into;  // seconds after the stage's tool was used (or after it went live)
    const char* use;
  };
  const Case cases[] = {
      {Stage::Mask, 0, nullptr},     {Stage::Shower, 1, "@item1"},  // while the shower runs
      {Stage::Colour, 0, nullptr},   {Stage::Remover, 0, nullptr},
      {Stage::Steamer, 1, "@front"},  // while the steam runs
  };
  for (const char* button : {"@home", "@next"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(button) + " at stage " + std::to_string(static_cast<int>(c.stage)));
      SettingsStore::shared().setInt(keys::kHandPointerPosition, 0);
      playUpTo(c.stage);
      if (c.use) tap(c.use);
      host().advanceSeconds(c.into);
      tap(button);
      host().advanceSeconds(1);
      const bool home = std::string(button) == "@home";
      EXPECT_EQ(runningLayer(), home ? "GamePlaySceneSelection" : "GamePlayScenceMakeUp");
      EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1),
                home ? kHandSpa : 0);
      enterAgain();
    }
  }

  playUpTo(Stage::Popup);
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
  ASSERT_NE(host().findNode("@next_btn"), nullptr) << "the reward popup is open";
  host().tap(at("@home"));
  host().advanceSeconds(1);
  EXPECT_EQ(runningLayer(), "GamePlaySceneHandSpa") << "the hidden home button does not answer";
}

}  // namespace
