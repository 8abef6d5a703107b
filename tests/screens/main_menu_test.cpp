// The main menu: what every visit writes and tells the phone side, the music switch, the
// entrance, the more-games link, the play button, the touch lock, the banner when its exit
// dialog closes, and the start of the game leading here.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/physics.h"
#include "scenes/main_menu.h"
#include "screens/navigation_fixture.h"

using namespace engine;

namespace {

constexpr const char* kMusic = "sounds/bg.mp3";

class MainMenuTest : public NavigationTest {
 protected:
  HeadlessHost& openMenu(bool musicOn = true) {
    return openScreen([] { return MainMenu::createScene(); }, musicOn);
  }
  static RecordingAudioEngine& audio() {
    return dynamic_cast<RecordingAudioEngine&>(AudioEngine::shared());
  }
  // Looks anywhere in the list, for checks where other sounds may have played as well.
  static bool played(const std::vector<std::string>& sounds, const std::string& path) {
    return std::find(sounds.begin(), sounds.end(), path) != sounds.end();
  }
  // What a previous screen (or run) may have left in the store.
  static void leaveOtherValues() {
    // Each value is the opposite of what a visit writes, for example 7 against 0, so
    // expectVisitWrites cannot pass on something left over.
    SettingsStore& store = SettingsStore::shared();
    store.setInt(keys::kHandPointerPosition, 7);
    store.setBool(keys::kBannerAllowed, false);
    store.setBool(keys::kIsOnMain, false);
    store.setBool(keys::kIsAdShowing, true);
  }
  static void expectVisitWrites() {
    SettingsStore& store = SettingsStore::shared();
    // The fallback -1 here, and true for the ad flag below, are wrong answers on purpose: a key
    // that was never written fails the check.
    EXPECT_EQ(store.getInt(keys::kHandPointerPosition, -1), 0);
    EXPECT_TRUE(store.getBool(keys::kBannerAllowed));
    EXPECT_TRUE(store.getBool(keys::kIsOnMain));
    EXPECT_FALSE(store.getBool(keys::kIsAdShowing, true));
  }
};

TEST_F(MainMenuTest, EveryVisitResetsTheProgressAllowsBannersAndHidesTheBanner) {
  leaveOtherValues();
  HeadlessHost& game = openMenu();
  expectVisitWrites();
  EXPECT_EQ(game.sentBridgeMethods(), std::vector<std::string>{"hideAd"});

  // Back from the station map: the second visit writes the same again.
  tapNode("@Play");
  game.advanceSeconds(1.0);
  waitForFade();
  ASSERT_EQ(runningLayer(), "GamePlaySceneSelection");
  leaveOtherValues();
  // The map's exit menu asked for a banner; its report may come during this visit, and hides it
  // too.
  const std::size_t sentBefore = game.sentBridgeMethods().size();
  game.tap(Vec2(40, 30));
  waitForFade();
  ASSERT_EQ(runningLayer(), "MainMenu");
  expectVisitWrites();
  const std::vector<std::string> sent = game.sentBridgeMethods();
  const std::vector<std::string> visit(sent.begin() + static_cast<long>(sentBefore), sent.end());
  ASSERT_FALSE(visit.empty());
  EXPECT_EQ(std::count(visit.begin(), visit.end(), "hideAd"), static_cast<long>(visit.size()))
      << "the second visit hides the banner and shows nothing";
}

TEST_F(MainMenuTest, BuildPutsUpTheScreenAndItsPhysicsEdges) {
  openMenu();
  const PhysicsWorld* world = Director::instance().getRunningScene()->getPhysicsWorld();
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(world->bodies().size(), 1u);
  EXPECT_EQ(world->bodies().front()->getSize(), Size(960, 840));
  EXPECT_EQ(world->bodies().front()->getEdgeWidth(), 3.0f);
  // The star under the play button stays still until Play is pressed.
  EXPECT_FALSE(dynamic_cast<ParticleSystem*>(node("@Play/star"))->isActive());
}

TEST_F(MainMenuTest, MusicStartsWithTheMenu) {
  openMenu();
  EXPECT_EQ(audio().currentMusic(), kMusic);
}

TEST_F(MainMenuTest, MusicSwitchedOffIsNeitherStartedNorRestarted) {
  HeadlessHost& game = openMenu(false);
  // Two seconds let the entrance run, so a track started late would be caught as well.
  game.advanceSeconds(2);
  EXPECT_FALSE(played(game.startedSounds(), kMusic));
  EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(MainMenuTest, EntranceWelcomesAndStartsTheAnimations) {
  HeadlessHost& game = openMenu();
  // The clock has not been advanced since the menu opened, so the welcome belongs to the entrance
  // itself.
  EXPECT_TRUE(played(host().startedSounds(), "sounds/welcome.mp3"));
  Node* play = node("@Play");
  // Read before the pulse begins. The 1.4 s that follow end 0.4 s into it, when the scale must
  // have left this value.
  const float restScale = play->getScaleX();
  game.advanceSeconds(1.4);
  EXPECT_NE(play->getScaleX(), restScale) << "playAni pulses the play button after 1 s";
}

TEST_F(MainMenuTest, MoreGamesOpensTheMakersStorePage) {
  HeadlessHost& game = openMenu();
  // Marked after the opening, so the welcome sound is not counted with the tap's own.
  const std::size_t mark = soundMark();
  tapNode("@moreFun");
  EXPECT_EQ(game.openedUrls(), std::vector<std::string>{"market://search?q=pub:Quorvane"});
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/selection.mp3"});
  // Longer than the one-second delay of Play, so a scene change started by this button would have
  // shown by now.
  game.advanceSeconds(1.5);
  EXPECT_EQ(runningLayer(), "MainMenu");
  EXPECT_FALSE(Director::instance().isInTransition());
}

TEST_F(MainMenuTest, PlayLocksTouchStartsTheStarAndOpensTheMapASecondLater) {
  HeadlessHost& game = openMenu();
  const std::size_t mark = soundMark();
  tapNode("@Play");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"sounds/selection.mp3"});
  EXPECT_FALSE(SettingsStore::shared().getBool(keys::kTouchState, true));
  EXPECT_TRUE(dynamic_cast<ParticleSystem*>(node("@Play/star"))->isActive());
  // Tapped within the second between Play and the change of scene, when the button is still on the
  // screen but must not answer.
  tapNode("@moreFun");
  EXPECT_TRUE(game.openedUrls().empty()) << "the menu ignores input after Play";
  // Even with the frames used by the taps this stays under one second after Play, so no transition
  // may have begun. The 0.3 s that follow carry the clock past it.
  game.advanceSeconds(0.8);
  EXPECT_FALSE(Director::instance().isInTransition());
  game.advanceSeconds(0.3);
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

TEST_F(MainMenuTest, TouchLockKeepsTheButtonsQuiet) {
  HeadlessHost& game = openMenu();
  // Set after the menu is up, so nothing that happens during the opening can replace the lock.
  SettingsStore::shared().setBool(keys::kTouchState, false);
  tapNode("@moreFun");
  tapNode("@Play");
  // Play would need one second to leave, so the check waits 1.5 s before it trusts that the menu
  // stayed.
  game.advanceSeconds(1.5);
  EXPECT_TRUE(game.openedUrls().empty());
  EXPECT_EQ(runningLayer(), "MainMenu");
}

// An open dialog of the overlay shields the menu under it: only its own buttons answer. Each
// case opens the plain exit dialog (back key) or the privacy modal and taps where the dialog
// lies over a button of the menu.
struct ShieldCase {
  const char* name;
  bool privacyModal;   // else the exit dialog
  const char* over;    // the menu's button under the tap
  const char* inside;  // the dialog's node the tap lands in (its blank panel, or a button)
  bool dialogStaysOpen;
};

class MainMenuShieldTest : public MainMenuTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(MainMenuShieldTest, AnOpenDialogShieldsTheMenu) {
  const ShieldCase& c = GetParam();
  HeadlessHost& game = openMenu();
  if (c.privacyModal) {
    tapNode("@privacyBtn");
  } else {
    game.pressBack();
  }
  game.advanceSeconds(0.6);
  const Rect a = boxOnScreen(node(c.over)), b = boxOnScreen(node(c.inside));
  const Rect both{std::max(a.minX(), b.minX()), std::max(a.minY(), b.minY()),
                  std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()),
                  std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY())};
  ASSERT_GT(both.size.width, 0) << "the dialog lies over the button";
  ASSERT_GT(both.size.height, 0) << "the dialog lies over the button";
  const Vec2 point = both.center();
  if (std::string(c.inside) == "@text") {
    for (const char* button : {"@text/no", "@text/yes"}) {
      ASSERT_FALSE(boxOnScreen(node(button)).containsPoint(point)) << "blank panel";
    }
  }
  game.tap(point);
  game.advanceSeconds(1.5);
  EXPECT_EQ(runningLayer(), "MainMenu");
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_TRUE(game.openedUrls().empty());
  EXPECT_EQ(SettingsStore::shared().getBool(keys::kIsAdShowing), c.dialogStaysOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MainMenuShieldTest,
    ::testing::Values(ShieldCase{"NoOverPlay", false, "@Play", "@text/no", false},
                      ShieldCase{"BlankPanelOverPlay", false, "@Play", "@text", true},
                      ShieldCase{"ShadeOverMoreGames", false, "@moreFun", "@exitMenu/shade", true},
                      ShieldCase{"PrivacyShadeOverMoreGames", true, "@moreFun", "@modalShade",
                                 true}),
    [](const ::testing::TestParamInfo<ShieldCase>& info) { return std::string(info.param.name); });

// The main menu's exit dialog closed: by the back key it hides the banner again only when the
// menu had been shown before (the overlay copies "isOnMain" before this visit writes it) or a
// loading flag is set (a run that ended under a loading screen leaves it); "no" always does.
struct DialogClosing {
  const char* name;
  bool byBackKey;
  bool shownBefore;
  bool loadingFlag;
  bool bannerHidden;
  friend void PrintTo(const DialogClosing& c, std::ostream* os) { *os << c.name; }
};

class MainMenuDialogTest : public MainMenuTest,
                           public ::testing::WithParamInterface<DialogClosing> {
 protected:
  // The dialog's buttons stay off the screen until it has come in.
  bool dialogOnScreen() const {
    Node* no = node("@text/no");
    return no && Rect(0, 0, 960, 640).containsPoint(centreOnScreen(no));
  }
};

TEST_P(MainMenuDialogTest, ClosingHidesTheBannerAfterAnEarlierVisitOrUnderALoadingFlag) {
  const DialogClosing& c = GetParam();
  SettingsStore::shared().setBool(keys::kIsOnMain, c.shownBefore);
  SettingsStore::shared().setBool(keys::kIsOnLoading, c.loadingFlag);
  HeadlessHost& game = openMenu();
  game.pressBack();
  game.advanceSeconds(0.6);
  ASSERT_TRUE(dialogOnScreen());
  const std::size_t mark = game.sentBridgeMethods().size();
  if (c.byBackKey) {
    game.pressBack();
  } else {
    tapNode("@text/no");
  }
  game.advanceSeconds(0.6);
  EXPECT_FALSE(dialogOnScreen());
  const std::vector<std::string> all = game.sentBridgeMethods();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(mark), all.end()),
            c.bannerHidden ? std::vector<std::string>{"hideAd"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Closings, MainMenuDialogTest,
    ::testing::Values(DialogClosing{"BackKeyOnAFirstVisit", true, false, false, false},
                      DialogClosing{"BackKeyUnderALoadingFlag", true, false, true, true},
                      DialogClosing{"BackKeyOnALaterVisit", true, true, false, true},
                      DialogClosing{"NoOnAFirstVisit", false, false, false, true}),
    [](const ::testing::TestParamInfo<DialogClosing>& info) {
      return std::string(info.param.name);
    });

TEST_F(MainMenuTest, GameStartsOnTheMainMenuAfterTheFirstStartSceneAndTheSplash) {
  // Goes through the game's real start instead of openScreen, so the order of the first screens is
  // tested too.
  HeadlessHost& game = startGame();
  EXPECT_EQ(runningLayer(), "Policy");
  // 0.4 s on the first-start scene and the 0.5 s fade to the splash, 6 s on the splash and the
  // fade to the main menu: welcome in frame 215, 7.2 s after the launch.
  game.advanceFrames(27);
  EXPECT_EQ(runningLayer(), "Splash");
  // Frames are counted from the launch: with the 27 already run this reaches frame 214, the last
  // one without the welcome. The single frame after it is 215, and 215 / 30 gives about 7.2 s, so
  // a shift of one frame in either direction fails.
  game.advanceFrames(214 - 27);
  EXPECT_FALSE(played(game.startedSounds(), "sounds/welcome.mp3"));
  game.advanceFrames(1);
  EXPECT_TRUE(played(game.startedSounds(), "sounds/welcome.mp3"));
  EXPECT_EQ(runningLayer(), "MainMenu");
  EXPECT_EQ(audio().currentMusic(), kMusic);
  EXPECT_TRUE(SettingsStore::shared().getBool(keys::kBannerAllowed));
}

}  // namespace
