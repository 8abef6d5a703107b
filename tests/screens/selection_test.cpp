// The station map: the hand pointer placed by the stored progress, station buttons answering on
// touch-down and only once, the touch lock, stations that are not built yet, home, and the exit
// dialog on the back key.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/geometry.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/node_visibility.h"
#include "hosts/headless/node_path.h"
#include "scenes/selection.h"
#include "screens/navigation_fixture.h"
#include "stations/station_registry.h"
#include "support/station_table_with_a_gap.h"

using namespace engine;

namespace {

// After the entrance: 1 s, "ButtonCome", 2.6666 s, then the pointer animation (1 s).
constexpr double kPointerShownSeconds = 5.0;

class SelectionTest : public NavigationTest {
 protected:
  // The host comes back one frame in, with the entrance finished, so frame counts in the tests
  // start from 1. A setting the map is to find must be stored before this call.
  HeadlessHost& openMap() {
    return openScreen([] { return GamePlaySceneSelection::createScene(); });
  }
  // Buttons count from 0 and stations from 1: station 3 is button(2).
  static std::string button(int index) { return "@button" + std::to_string(index); }
};

// The stored progress (none: absent) and the button the hand pointer shows.
struct PointerCase {
  // Empty leaves the key unwritten, which is a different case from a stored 0 although both expect
  // button 0.
  std::optional<int> stored;
  int button;
};

class SelectionPointerTest : public SelectionTest,
                             public ::testing::WithParamInterface<PointerCase> {};

// Compares the centre of the hand with the box of every station button on the screen, so the test
// depends on what is seen and not on how the map works out the place.
TEST_P(SelectionPointerTest, HandPointerShowsTheStationAfterTheStoredProgress) {
  const PointerCase& c = GetParam();
  if (c.stored) SettingsStore::shared().setInt(keys::kHandPointerPosition, *c.stored);
  HeadlessHost& game = openMap();
  EXPECT_FALSE(engine::isShownWithAncestors(node("@hand")))
      << "no pointer before the buttons have come in";
  EXPECT_FALSE(engine::isShownWithAncestors(node("@AniBg")));
  game.advanceSeconds(kPointerShownSeconds);
  ASSERT_TRUE(engine::isShownWithAncestors(node("@hand")));
  EXPECT_TRUE(engine::isShownWithAncestors(node("@AniBg")));
  const Vec2 hand = centreOnScreen(node("@hand"));
  // The hand must lie in the expected button and in no other one, so overlapping boxes would fail
  // here too.
  for (int i = 0; i < GamePlaySceneSelection::kStationButtons; ++i) {
    EXPECT_EQ(boxOnScreen(node(button(i))).containsPoint(hand), i == c.button) << "button " << i;
  }
}

// A stored 4 points at button 4 and a stored 9 at button 9, while 10 starts over at button 0, just
// like no progress at all.
INSTANTIATE_TEST_SUITE_P(StoredProgress, SelectionPointerTest,
                         ::testing::Values(PointerCase{std::nullopt, 0}, PointerCase{0, 0},
                                           PointerCase{4, 4}, PointerCase{9, 9},
                                           PointerCase{10, 0}),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                           // Gives each case a readable name, such as "Stored4" or "Absent".
                           // GoogleTest needs these to be unique.
                           return info.param.stored ? "Stored" + std::to_string(*info.param.stored)
                                                    : std::string("Absent");
                         });

TEST_F(SelectionTest, PointerStageStartsOneAndTwoPointSixSixSixSixSecondsAfterTheEntrance) {
  // The entrance finished before frame 1; a wait of 3.6666 s run then ends in frame 110.
  HeadlessHost& game = openMap();  // frame 1
  game.advanceFrames(108);
  EXPECT_FALSE(engine::isShownWithAncestors(node("@AniBg"))) << "frame 109";
  game.advanceFrames(1);
  EXPECT_TRUE(engine::isShownWithAncestors(node("@AniBg"))) << "frame 110";
}

TEST_F(SelectionTest, StationButtonAnswersOnTouchDownBeforeTheButtonsHaveComeIn) {
  HeadlessHost& game = openMap();
  const std::size_t mark = soundMark();
  // Only the press is sent here. The log line, the sound and the fade are all checked before
  // touchUp(), so a button that waited for the release would fail.
  game.touchDown(centreOnScreen(node(button(4))));
  EXPECT_EQ(timesLogged("touch is working"), 1);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/selection.mp3"});
  EXPECT_TRUE(Director::instance().isInTransition()) << "the fade starts without the release";
  game.touchUp();
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp");
}

TEST_F(SelectionTest, OnlyTheFirstStationButtonCounts) {
  HeadlessHost& game = openMap();
  game.tap(centreOnScreen(node(button(5))));
  // This button would lead to the make-up station, so the dress-up layer after the fade shows that
  // the second tap did not replace the first choice.
  game.tap(centreOnScreen(node(button(4))));  // during the fade
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceDressUp");
  EXPECT_EQ(timesLogged("touch is working"), 1) << "the release of the first touch is ignored too";
}

TEST_F(SelectionTest, OnceAStationIsChosenTheMapTakesNoMoreTouches) {
  HeadlessHost& game = openMap();
  auto* map = dynamic_cast<GamePlaySceneSelection*>(
      Director::instance().getRunningScene()->getChildren().front());
  ASSERT_NE(map, nullptr);
  // The fade drops the old scene, and this reference keeps the map from being destroyed with it.
  Ref<GamePlaySceneSelection> alive(map);  // past the fade, to ask it again
  Touch touch;
  // Calling the handler directly shows whether the map itself accepts a touch, apart from what the
  // buttons do with it. The same call must turn from true to false once a station is chosen.
  EXPECT_TRUE(map->onTouchBegan(&touch, nullptr));
  game.touchDown(centreOnScreen(node(button(4))));
  EXPECT_FALSE(map->onTouchBegan(&touch, nullptr));
}

TEST_F(SelectionTest, StationButtonsWaitForTheTouchLock) {
  HeadlessHost& game = openMap();
  // The lock is closed after the map is open, since building a screen opens it and would undo an
  // earlier setting.
  SettingsStore::shared().setBool(keys::kTouchState, false);
  game.tap(centreOnScreen(node(button(5))));
  EXPECT_EQ(timesLogged("touch is working"), 0);
  EXPECT_FALSE(Director::instance().isInTransition());
  SettingsStore::shared().setBool(keys::kTouchState, true);
  // The same tap now works, so the refused one did not use up the map's single choice.
  game.tap(centreOnScreen(node(button(5))));
  EXPECT_EQ(timesLogged("touch is working"), 1);
}

TEST_F(SelectionTest, StationThatIsNotBuiltLeadsBackToTheMap) {
  constexpr int unbuilt = 3;
  HeadlessHost& game = openMap();
  // Made after the map is open and kept to the end of the test, so the gap is there when the
  // button is tapped.
  const StationTableWithAGap table(unbuilt);
  game.tap(centreOnScreen(node(button(unbuilt - 1))));
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
  EXPECT_EQ(timesLogged("station " + std::to_string(unbuilt) + " is not built yet"), 1);
  // The first map had already used its one choice. An answer here shows that the choice belongs to
  // each map and is not carried over to the next.
  game.tap(centreOnScreen(node(button(4))));
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp") << "the new map answers again";
}

// The back key opens the exit dialog over the map, as over the stations; while it is open
// neither a station button nor home answers, and "no" gives the map back half a second later.
TEST_F(SelectionTest, TheBackKeyOpensTheExitDialog) {
  HeadlessHost& game = openMap();
  game.advanceSeconds(0.5);
  game.pressBack();
  game.advanceSeconds(0.6);
  Node* no = node("@exitMenu/text/no");
  ASSERT_NE(no, nullptr);
  EXPECT_TRUE(Rect(0, 0, 960, 640).containsPoint(centreOnScreen(no))) << "the dialog is in";
  game.tap(centreOnScreen(node(button(4))));
  game.tap(Vec2(60, 52));  // home
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
  EXPECT_EQ(timesLogged("touch is working"), 0);
  game.tap(centreOnScreen(no));
  game.advanceSeconds(0.6);
  game.tap(centreOnScreen(node(button(4))));
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp");
}

TEST_F(SelectionTest, HomeLeadsToTheMainMenuAndLeavesTheStationsAlone) {
  HeadlessHost& game = openMap();
  const std::size_t mark = soundMark();
  // Home is tapped at a fixed point on the screen, so moving it in the layout means changing this
  // point.
  game.tap(Vec2(40, 30));
  EXPECT_EQ(soundsSince(mark).front(), "sounds/selection.mp3");
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
  // The station buttons log this line when they answer, so a count of 0 means that the home tap
  // set none of them off.
  EXPECT_EQ(timesLogged("touch is working"), 0);
}

}  // namespace
