// The exit menu over every station that has one, in its first 3 s: touches do nothing on the
// station's frame buttons, the back key opens the dialog at once, and the banner stays hidden
// under the loading screen; a dialog opened then keeps the station's touches locked until it
// has closed.
#include <vector>

#include "engine/platform/settings_store.h"
#include "scenes/station_navigation.h"
#include "screens/station_fixture.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

class ExitMenuGuardTest : public StationTest, public ::testing::WithParamInterface<int> {
 protected:
  const StationRecord& station() const { return *stationRecord(GetParam()); }
  // The plain dialog's "no", found from the dialog's own root: a station may have a "text" of its
  // own (the gym's caption).
  static constexpr const char* kNo = "@exitMenu/text/no";
  // The dialog's buttons stay off the screen until it has come in.
  bool dialogOnScreen() const {
    Node* no = node(kNo);
    return no && Rect(0, 0, 960, 640).containsPoint(centreOnScreen(no));
  }
  int pointer() const { return SettingsStore::shared().getInt(keys::kHandPointerPosition, -1); }
  std::vector<std::string> sentSince(std::size_t mark) const {
    const std::vector<std::string> all = host().sentBridgeMethods();
    return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
  }
};

TEST_P(ExitMenuGuardTest, HomeAndNextWaitOutTheFirstThreeSeconds) {
  HeadlessHost& game = openStation(GetParam());
  const std::string own = runningLayer();
  const int pointerAtStart = pointer();
  // Late in the guard; the taps close the interstitial the phone shows at 2 s first.
  game.advanceSeconds(2.8);
  tapNode("@home");
  if (station().next) tapNode("@next");
  game.advanceSeconds(0.2);
  EXPECT_EQ(runningLayer(), own);
  EXPECT_EQ(pointer(), pointerAtStart);
  EXPECT_FALSE(Director::instance().isInTransition());
  // 3.3 s: the same button answers.
  tapNode("@home");
  game.advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

// The banner stays hidden under the loading screen: the exit menu's own fit shows it, and hides
// it again at once, when it is built and when its dialog closes.
TEST_P(ExitMenuGuardTest, BackKeyOpensThePlainDialogAtOnceAndTheBannerStaysHidden) {
  HeadlessHost& game = openStation(GetParam());
  EXPECT_EQ(sentSince(0),
            (std::vector<std::string>{"hideAd", "requestAdMobInterstitial", "showAd", "hideAd"}));
  EXPECT_FALSE(dialogOnScreen());
  game.advanceSeconds(0.5);
  std::size_t mark = host().sentBridgeMethods().size();
  game.pressBack();
  game.advanceSeconds(0.6);
  EXPECT_TRUE(dialogOnScreen());
  EXPECT_EQ(sentSince(mark), std::vector<std::string>{"hideAd"});
  mark = host().sentBridgeMethods().size();
  tapNode(kNo);
  game.advanceSeconds(0.6);
  EXPECT_FALSE(dialogOnScreen());
  EXPECT_EQ(sentSince(mark), (std::vector<std::string>{"showAd", "hideAd"}));
}

// Opened in the first seconds, the dialog outlasts the exit menu's own lock (3 s): touches stay
// locked under it, and come back 0.5 s after it closes.
TEST_P(ExitMenuGuardTest, TouchesWaitUnderTheDialogUntilHalfASecondAfterItCloses) {
  HeadlessHost& game = openStation(GetParam());
  const std::string own = runningLayer();
  game.advanceSeconds(0.5);
  game.pressBack();
  game.advanceSeconds(3.5);
  tapNode("@home");
  game.advanceSeconds(0.6);
  ASSERT_EQ(runningLayer(), own) << "home lies under the open dialog";
  tapNode(kNo);
  game.advanceSeconds(0.4);
  tapNode("@home");
  game.advanceSeconds(0.6);
  ASSERT_EQ(runningLayer(), own) << "not yet: 0.4 s after the dialog closed";
  tapNode("@home");
  game.advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

// Every station whose record has an exit menu.
std::vector<int> stationsWithAnExitMenu() {
  std::vector<int> numbers;
  for (int n = kFirstStation; n <= kLastStation; ++n) {
    if (const StationRecord* record = stationRecord(n); record && record->exitMenuZ) {
      numbers.push_back(n);
    }
  }
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(Stations, ExitMenuGuardTest,
                         ::testing::ValuesIn(stationsWithAnExitMenu()));

}  // namespace
