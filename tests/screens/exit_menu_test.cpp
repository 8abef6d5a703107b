// The exit menu over every station that has one, in its first 3 s: touches do nothing on the
// station's frame buttons, the back key opens the dialog at once, and the banner stays hidden
// under the loading screen; a dialog opened then keeps the station's touches locked until it
// has closed. Then its closing, with and without the loading screen up, on a station opened
// directly and on one reached from the main menu.
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "engine/scene/layer.h"
#include "screens/station_fixture.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

class ExitMenuTest : public StationTest {
 protected:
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

class ExitMenuGuardTest : public ExitMenuTest, public ::testing::WithParamInterface<int> {
 protected:
  const StationRecord& station() const { return *stationRecord(GetParam()); }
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

// Every station but the dance stage has an exit menu: written here, so that a station that
// loses its menu fails these tests instead of leaving them.
INSTANTIATE_TEST_SUITE_P(Stations, ExitMenuGuardTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 10));

// Closing the dialog fits the station to the banner again, then hides the banner once more while
// the main menu has been shown in this run or a loading screen is up; the loading flag is read
// again at each closing, not kept from when the menu was built.
struct ClosingCase {
  const char* name;
  bool afterTheMainMenu;  // its visit left "isOnMain" and "bannerAllowed" set
  bool loadingUp;         // the loading screen is still up when the dialog closes
  bool bannerHidden;      // closing hides the banner again
  friend void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }
};

class ExitMenuClosingTest : public ExitMenuTest,
                            public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ExitMenuClosingTest, NoShowsTheBannerUnlessTheMainMenuWasShownOrTheLoadingScreenIsUp) {
  const ClosingCase& c = GetParam();
  SettingsStore::shared().setBool(keys::kIsOnMain, c.afterTheMainMenu);
  SettingsStore::shared().setBool(keys::kBannerAllowed, c.afterTheMainMenu);
  HeadlessHost& game = openStation(5);
  if (c.loadingUp) {
    game.advanceSeconds(0.5);  // before the phone shows its interstitial at 2 s
  } else {
    game.advanceSeconds(2.5);
    ASSERT_TRUE(game.closeInterstitial()) << "closing it ends the loading screen";
  }
  ASSERT_EQ(SettingsStore::shared().getBool(keys::kIsOnLoading), c.loadingUp);
  game.pressBack();
  game.advanceSeconds(0.6);
  ASSERT_TRUE(dialogOnScreen());
  const std::size_t mark = host().sentBridgeMethods().size();
  game.tap(at(kNo));
  game.advanceSeconds(0.6);
  EXPECT_FALSE(dialogOnScreen());
  const std::vector<std::string> sent = sentSince(mark);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "showAd");
  EXPECT_EQ(sent.back() == "hideAd", c.bannerHidden) << ::testing::PrintToString(sent);
  if (c.bannerHidden) {
    EXPECT_EQ(mainLayer(Director::instance().getRunningScene())->getScaleY(), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitMenuClosingTest,
    ::testing::Values(ClosingCase{"LoadingUp", false, true, true},
                      ClosingCase{"LoadingGone", false, false, false},
                      ClosingCase{"AfterTheMenuLoadingUp", true, true, true},
                      ClosingCase{"AfterTheMenuLoadingGone", true, false, true}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

}  // namespace
