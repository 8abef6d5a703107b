// Advertisement hosting on every screen: fitting a screen to the banner and the interstitial
// loading screen with its use cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "promo/ndk_helper.h"
#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// A screen that, like a station, puts up the loading screen when it is built.
class HostScreen : public loadAd {
 public:
  // Must be set before the host starts, because init() reads it while the scene is being built;
  // AdHostingTest::start() does that.
  static inline bool withLoadingScreen = true;
  bool init() override {
    if (!Layer::init()) return false;
    // Putting the screen up inside init() means its first bridge calls are already sent when
    // start() returns, so tests can check them without running a frame.
    if (withLoadingScreen) loadInterAd(this, nullptr);
    return true;
  }
};

// A screen that puts its loading screen up on another layer of its scene, which outlives it.
class GuestScreen : public loadAd {
 public:
  // A plain pointer that owns nothing. The scene factory has to fill it before it creates a
  // GuestScreen, since init() passes it straight on.
  static inline Layer* host = nullptr;
  bool init() override {
    if (!Layer::init()) return false;
    loadInterAd(host, nullptr);
    return true;
  }
};

// Depth-first search that tests the node itself before its children, so the first match in tree
// order wins; nullptr means the subtree holds none. The node passed in must not be null.
template <class T>
T* findOfType(Node* node) {
  if (auto* typed = dynamic_cast<T*>(node)) return typed;
  for (Node* child : node->getChildren()) {
    if (T* found = findOfType<T>(child)) return found;
  }
  return nullptr;
}

class AdHostingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The selector list is static and outlives a test. Without clearing it, the size and index
    // checks below would count callbacks registered by earlier tests.
    NDKHelper::selectorList().clear();
  }
  HeadlessHost& start(bool withLoadingScreen = true) {
    HostScreen::withLoadingScreen = withLoadingScreen;
    HeadlessHost& game = startHost(SceneApplication::factory(
        [] { return sceneWithLayer(Scene::create(), createInitialised<HostScreen>()); }));
    return game;
  }
  HostScreen* screen() {
    // The cast is unchecked, so this holds only while the running scene's first child is a
    // HostScreen: not after replaceScene(), nor in the test whose scene starts with a plain Layer.
    return static_cast<HostScreen*>(Director::instance().getRunningScene()->getChildren()[0]);
  }
  std::vector<std::string> sent() { return host().sentBridgeMethods(); }
  std::size_t sentCount(const std::string& name) {
    auto names = sent();
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
  }
  // Plays the phone's side of the bridge: for "onCloseReturn" the message is
  // {"calling_method_name":"onCloseReturn"}. The name is pasted in unescaped, so it must hold no
  // quotes or backslashes.
  void deliver(const std::string& name) {
    host().deliverBridgeMessage(R"({"calling_method_name":")" + name + R"("})");
    host().advanceFrames(1);  // the callback runs on the next action update
  }
  static SettingsStore& store() { return SettingsStore::shared(); }
};

// The banner's height is taken as a share of the view's frame height: 100 / 1600 = 0.0625, which
// leaves a vertical scale of 0.9375. With the 640-pixel frame of the other tests the same banner
// would give 0.84375.
TEST_F(AdHostingTest, KnownBannerSqueezesTheScreenUnderIt) {
  start(false);
  Director::instance().getView()->setFrameSize(960, 1600);
  store().setBool(keys::kScaleY, true);
  store().setInt(keys::kAdData, 100);
  screen()->setSceneScale(screen());
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 0.9375f);
  EXPECT_EQ(screen()->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(sent().back(), "showAd");
  const auto& log = host().logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "GAME: scale of scene 0.937500"), log.end());
}

// With no known height the scale stays 1, and the permission alone decides whether a banner is
// requested. The request also registers the callback that will take the phone's answer.
TEST_F(AdHostingTest, UnknownBannerIsAskedForOnlyWhenAllowed) {
  start(false);
  store().setBool(keys::kScaleY, false);
  store().setBool(keys::kBannerAllowed, false);
  screen()->setSceneScale(screen());
  EXPECT_TRUE(sent().empty());
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.0f);

  store().setBool(keys::kBannerAllowed, true);
  screen()->setSceneScale(screen());
  EXPECT_EQ(sent(), std::vector<std::string>{"loadAdMobBanner"});
  ASSERT_EQ(NDKHelper::selectorList().size(), 1u);
  EXPECT_EQ(NDKHelper::selectorList()[0].getName(), "returnFromBanner");
  EXPECT_EQ(NDKHelper::selectorList()[0].getGroup(), "bannerSel");
}

// A quarter of 640 is 160, so 161 is the first height refused, even though the store says a banner
// is known.
TEST_F(AdHostingTest, StoredBannerTallerThanAQuarterOfTheScreenCountsAsUnknown) {
  start(false);
  store().setBool(keys::kScaleY, true);
  store().setBool(keys::kBannerAllowed, true);
  store().setInt(keys::kAdData, 161);  // the 640-pixel screen holds at most 160
  screen()->setSceneScale(screen());
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.0f);
  EXPECT_EQ(sent(), std::vector<std::string>{"loadAdMobBanner"}) << "asked for again, not shown";
  const auto& log = host().logLines();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "BANNER: stored height 161 does not fit a screen 640 pixels high; no banner "
                      "known"),
            log.end());
}

TEST_F(AdHostingTest, BannerReportTakesEffectAtTheNextFit) {
  start(false);
  store().setBool(keys::kBannerAllowed, true);
  screen()->setSceneScale(screen());
  host().advanceSeconds(1.5);  // the simulated phone reports its banner's height
  EXPECT_TRUE(store().getBool(keys::kScaleY));
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.0f) << "the report itself rescales nothing";
  screen()->setSceneScale(screen());
  // The simulated phone picks the height, so the expected scale is worked out from the stored
  // value instead of a fixed number.
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.0f - float(store().getInt(keys::kAdData)) / 640.0f);
}

// The clock runs 30 frames a second. Each step is checked one frame early and then on its frame:
// 59 and 60 for the load, 179 and 180 for the full bar, 186 for the removal.
TEST_F(AdHostingTest, DefaultUseCaseRequestsAtOnceLoadsAfterTwoSecondsAndEndsAtSixPointTwo) {
  HeadlessHost& game = start();
  EXPECT_EQ(sent(), (std::vector<std::string>{"hideAd", "requestAdMobInterstitial"}));
  EXPECT_TRUE(store().getBool(keys::kIsOnLoading));
  EXPECT_TRUE(screen()->isLoadingScreenShown());
  game.advanceFrames(59);
  EXPECT_EQ(sentCount("loadAdMobInterstitial"), 0u);
  game.advanceFrames(1);  // 2 s
  EXPECT_EQ(sentCount("loadAdMobInterstitial"), 1u);
  EXPECT_EQ(NDKHelper::selectorList().back().getName(), "onCloseReturn");
  game.advanceFrames(119);
  EXPECT_EQ(sentCount("showAd"), 0u);
  game.advanceFrames(1);  // 6 s: the bar is full
  EXPECT_EQ(sentCount("showAd"), 1u);
  // Reading with a default of true makes a missing key fail too, so false must really have been
  // stored.
  EXPECT_FALSE(store().getBool(keys::kIsOnLoading, true));
  EXPECT_TRUE(screen()->isLoadingScreenShown());
  game.advanceFrames(6);  // 6.2 s
  EXPECT_FALSE(screen()->isLoadingScreenShown());
}

TEST_F(AdHostingTest, UseCaseThreeIsAShortScreenWithAStillBar) {
  // Set before start(), because the loading screen is built, and its use case chosen, during the
  // start.
  store().setInt(keys::kUseCase, 3);
  HeadlessHost& game = start();
  ProgressTimer* bar = findOfType<ProgressTimer>(screen());
  ASSERT_NE(bar, nullptr);
  game.advanceFrames(6);  // 0.2 s
  EXPECT_EQ(sentCount("loadAdMobInterstitial"), 1u);
  game.advanceFrames(5);
  EXPECT_TRUE(screen()->isLoadingScreenShown());
  EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
  game.advanceFrames(1);  // 0.4 s
  EXPECT_FALSE(screen()->isLoadingScreenShown());
  EXPECT_EQ(sentCount("showAd"), 1u);
}

TEST_F(AdHostingTest, ClosingTheInterstitialDuringTheFillEndsTheScreenAtOnce) {
  HeadlessHost& game = start();
  // Three seconds lies between the load at 2 s, which registers the callback, and the full bar at
  // 6 s.
  game.advanceSeconds(3);
  deliver("onCloseReturn");
  EXPECT_FALSE(screen()->isLoadingScreenShown());
  EXPECT_FALSE(store().getBool(keys::kIsOnLoading, true));
  // This runs past 8 s, beyond the moment the bar would have filled and sent "showAd".
  game.advanceSeconds(5);
  EXPECT_EQ(sentCount("showAd"), 0u) << "the bar's end never comes";
}

TEST_F(AdHostingTest, ClosingAfterTheScreenIsGoneOnlyRescales) {
  HeadlessHost& game = start();
  game.advanceSeconds(7);
  ASSERT_FALSE(screen()->isLoadingScreenShown());
  // The finished screen has already cleared this key, so it is set again by hand; only the
  // callback can then turn it false. The banner of 64 on 640 pixels gives the 0.9 expected below.
  store().setBool(keys::kIsOnLoading, true);
  store().setBool(keys::kScaleY, true);
  store().setInt(keys::kAdData, 64);
  const std::size_t children = screen()->getChildrenCount();
  deliver("onCloseReturn");
  EXPECT_FALSE(store().getBool(keys::kIsOnLoading, true));
  EXPECT_EQ(screen()->getChildrenCount(), children);
  EXPECT_FLOAT_EQ(screen()->getScaleY(), 0.9f);
}

TEST_F(AdHostingTest, NoLoadingStepRunsOnceItsScreenIsGone) {
  for (int useCase : {2, 3}) {
    SCOPED_TRACE(useCase);
    store().setInt(keys::kUseCase, useCase);
    HeadlessHost& game = startHost(SceneApplication::factory([] {
      Scene* scene = Scene::create();
      // The host layer must exist before the GuestScreen is created, and it stays in the scene
      // after the guest is removed, so steps tied to the host alone would still run.
      GuestScreen::host = Layer::create();
      scene->addChild(GuestScreen::host);
      scene->addChild(createInitialised<GuestScreen>());
      return scene;
    }));
    ASSERT_EQ(sent(), (std::vector<std::string>{"hideAd", "requestAdMobInterstitial"}));
    // A weak reference does not keep the screen alive, so it shows whether removal really
    // destroyed it.
    WeakRef<GuestScreen> guest = findOfType<GuestScreen>(Director::instance().getRunningScene());
    ASSERT_TRUE(guest);
    guest->removeFromParent();
    game.advanceFrames(1);
    ASSERT_FALSE(guest) << "the screen is gone, its host layer stays";
    // Ten seconds outlasts both sequences, 6.2 s for use case 2 and 0.4 s for use case 3, so any
    // surviving step would have added a bridge call.
    game.advanceSeconds(10);
    EXPECT_EQ(sent(), (std::vector<std::string>{"hideAd", "requestAdMobInterstitial"}));
    game.stop();
  }
}

// No sequence matches 7, so nothing loads the advertisement or takes the screen down; 30 s is far
// beyond the 6.2 s of the default case.
TEST_F(AdHostingTest, UnknownUseCaseLeavesTheScreenUp) {
  store().setInt(keys::kUseCase, 7);
  HeadlessHost& game = start();
  game.advanceSeconds(30);
  EXPECT_TRUE(screen()->isLoadingScreenShown());
  EXPECT_EQ(sentCount("loadAdMobInterstitial"), 0u);
}

}  // namespace

TEST_F(AdHostingTest, LeavingDuringTheLoadingScreenClearsIsOnLoading) {
  HeadlessHost& game = start();
  game.advanceSeconds(1);
  ASSERT_TRUE(store().getBool(keys::kIsOnLoading));
  // The scene is replaced at 1 s and the check comes at 2 s, well before the bar would fill at 6
  // s, so the key is cleared by leaving and not by the normal end.
  Director::instance().replaceScene(Scene::create(), 0.5);
  game.advanceSeconds(1);
  EXPECT_FALSE(store().getBool(keys::kIsOnLoading));
}
