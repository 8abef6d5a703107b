// The exit menu over every station that has one, in its first 3 s: touches do nothing, on the
// station's frame buttons as anywhere, while the back key opens the dialog at once.
#include "app/settings_keys.h"
#include "engine/platform/settings_store.h"
#include "screens/station_fixture.h"

using namespace engine;

namespace {

class ExitMenuGuardTest : public StationTest, public ::testing::WithParamInterface<int> {
 protected:
  // The record of a built station with an exit menu; the test is skipped for the others.
  const StationRecord* station() const {
    const StationRecord* record = stationRecord(GetParam());
    return record && record->exitMenuZ ? record : nullptr;
  }
  // The dialog's buttons stay off the screen until it has come in.
  bool dialogOnScreen() const {
    Node* no = node("@text/no");
    if (!no) return false;
    const Vec2 centre = centreOnScreen(no);
    return centre.x >= 0 && centre.x <= 960 && centre.y >= 0 && centre.y <= 640;
  }
  int pointer() const { return SettingsStore::shared().getInt(keys::kHandPointerPosition, -1); }
};

TEST_P(ExitMenuGuardTest, HomeAndNextWaitOutTheFirstThreeSeconds) {
  const StationRecord* record = station();
  if (!record) GTEST_SKIP() << "no exit menu over station " << GetParam();
  HeadlessHost& game = openStation(GetParam());
  const std::string own = runningLayer();
  const int pointerAtStart = pointer();
  // Late in the guard; the taps close the interstitial the phone shows at 2 s first.
  game.advanceSeconds(2.8);
  tapNode("@home");
  if (record->next) tapNode("@next");
  game.advanceSeconds(0.2);
  EXPECT_EQ(runningLayer(), own);
  EXPECT_EQ(pointer(), pointerAtStart);
  EXPECT_FALSE(Director::instance().isInTransition());
  // 3.3 s: the same button answers.
  tapNode("@home");
  game.advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

TEST_P(ExitMenuGuardTest, BackKeyOpensThePlainDialogAtOnce) {
  if (!station()) GTEST_SKIP() << "no exit menu over station " << GetParam();
  HeadlessHost& game = openStation(GetParam());
  EXPECT_FALSE(dialogOnScreen());
  game.advanceSeconds(0.5);
  game.pressBack();
  game.advanceSeconds(0.6);
  EXPECT_TRUE(dialogOnScreen());
  tapNode("@text/no");
  game.advanceSeconds(0.6);
  EXPECT_FALSE(dialogOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Stations, ExitMenuGuardTest, ::testing::Range(1, 11));

}  // namespace
