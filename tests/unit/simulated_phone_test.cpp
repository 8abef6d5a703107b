// The simulated phone side: its answers on the virtual clock, banner and interstitial state, the
// close box and what it draws.
#include "hosts/common/simulated_phone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "hosts/common/phone_overlay.h"
#include "promo/ndk_helper.h"

namespace {

using ::testing::ElementsAre;

// Counts the callbacks that reach the game. Both selectors registered in SetUp lead to this one
// counter, so a count of 0 means that neither the banner's nor the interstitial's callback ran.
class CloseListener : public engine::Node {
 public:
  static CloseListener* create() { return engine::makeAutoreleased<CloseListener>(); }
  void onCloseReturn(engine::Node*, void*) { ++closes; }
  int closes = 0;
};

// Runs a real director and scene with a simulated phone as the bridge transport. Messages go to
// the phone at once, while its delayed answers come back through the director's frames, so a test
// must call runFrames to see them.
class SimulatedPhoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::instance().reset();
    engine::Director::instance().setView(std::make_unique<engine::View>("test"));
    scene_ = engine::Scene::create();
    engine::Director::instance().runWithScene(scene_);
    // Settings and selectors are shared by the whole process. Tests here rely on "adData" and
    // "scaleY" being unset at the start.
    engine::SettingsStore::shared().clear();
    NDKHelper::selectorList().clear();
    // The raw pointer stays valid because the scene holds the listener as a child until TearDown
    // lets the scene go.
    listener_ = CloseListener::create();
    scene_->addChild(listener_);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", &CloseListener::onCloseReturn,
                           listener_);
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", &CloseListener::onCloseReturn,
                           listener_);
  }

  void TearDown() override {
    // The transport is a plain pointer to phone_, which is destroyed only after TearDown, so it is
    // uninstalled first.
    BridgeTransport::install(nullptr);
    NDKHelper::selectorList().clear();
    scene_.reset();
    engine::Director::instance().reset();
  }

  SimulatedPhone& makePhone(SimulatedPhoneSettings settings) {
    phone_ = std::make_unique<SimulatedPhone>(settings);
    BridgeTransport::install(phone_.get());
    return *phone_;
  }

  // Runs frames back to back without waiting in real time. Thirty frames are one second on the
  // virtual clock, so a delay of 1.0 s set at frame 3 falls due in the 31st frame after it.
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop();
  }

  static engine::Dictionary* bundle() {
    engine::Dictionary* params = engine::Dictionary::create();
    params->set("bundleid", engine::String::create("loadADMob"));
    return params;
  }

  engine::Ref<engine::Scene> scene_;
  CloseListener* listener_ = nullptr;
  std::unique_ptr<SimulatedPhone> phone_;
};

TEST_F(SimulatedPhoneTest, BannerHeightIsReportedWhenTheDelayHasPassed) {
  SimulatedPhone& phone = makePhone({.bannerReplySeconds = 1.0, .bannerHeightPixels = 80});
  runFrames(3);  // sent at 0.1 s of virtual time
  SendMessageWithParams("loadAdMobBanner", bundle());

  runFrames(30);  // the report is due in the frame that starts at 1.1 s
  EXPECT_FALSE(engine::SettingsStore::shared().getBool("scaleY", false));
  runFrames(1);
  EXPECT_EQ(engine::SettingsStore::shared().getInt("adData", 0), 80);
  EXPECT_TRUE(engine::SettingsStore::shared().getBool("scaleY", false));
  EXPECT_FALSE(phone.isBannerShown()) << "the report makes the game hide the banner";

  SendMessageWithParams("showAd", nullptr);
  EXPECT_TRUE(phone.isBannerShown());
  // The test sent only the first and last of these; "hideAd" is the game's own answer to the
  // height report.
  EXPECT_THAT(phone.received().names(), ElementsAre("loadAdMobBanner", "hideAd", "showAd"));
  // Gives a callback queued by the report time to run, so the zero below is not just a matter of
  // looking too early.
  runFrames(2);
  EXPECT_EQ(listener_->closes, 0) << "the report runs no callback";
}

TEST_F(SimulatedPhoneTest, ShowAdBeforeAnyBannerLoadedShowsNothing) {
  SimulatedPhone& phone = makePhone({});
  SendMessageWithParams("showAd", nullptr);
  EXPECT_FALSE(phone.isBannerShown());
  // A phone showing nothing leaves the touch to the game.
  EXPECT_FALSE(phone.handleTouchDown(10, 10, 960, 640));
}

TEST_F(SimulatedPhoneTest, InterstitialClosesByItselfAfterTheSetTime) {
  SimulatedPhone& phone = makePhone({.interstitialCloseSeconds = 2.0});
  SendMessageWithParams("loadAdMobInterstitial", bundle());
  EXPECT_TRUE(phone.isInterstitialShown());
  SendMessageWithParams("loadAdMobInterstitial", bundle());  // already shown: no second timer

  // 2.0 s are 60 frames, which start at 0 s up to just under 2 s. The 61st starts at 2.0 s and
  // closes the interstitial.
  runFrames(60);
  EXPECT_TRUE(phone.isInterstitialShown());
  runFrames(1);
  EXPECT_FALSE(phone.isInterstitialShown());
  // Delivered while the frame drains its main-thread queue, so the callback's one-shot action
  // runs in the same frame's action update.
  EXPECT_EQ(listener_->closes, 1);
  // Four more seconds, in which a second timer or a repeated callback would raise the count.
  runFrames(120);
  EXPECT_EQ(listener_->closes, 1);
}

TEST_F(SimulatedPhoneTest, InterstitialWithoutCloseTimeWaitsForTheCloseBox) {
  SimulatedPhone& phone = makePhone({});
  SendMessageWithParams("loadAdMobInterstitial", bundle());
  // 100 s of virtual time: without a set time the interstitial stays up however long the game
  // runs.
  runFrames(3000);
  EXPECT_TRUE(phone.isInterstitialShown());

  const SDL_Rect box = SimulatedPhone::closeBox(960, 640);
  EXPECT_TRUE(phone.handleTouchDown(480, 320, 960, 640)) << "the interstitial covers the game";
  EXPECT_TRUE(phone.isInterstitialShown());
  EXPECT_TRUE(phone.handleTouchDown(box.x + box.w / 2, box.y + box.h / 2, 960, 640));
  EXPECT_FALSE(phone.isInterstitialShown());
  // The box closes the interstitial at once, but the game hears of it in the next frame.
  runFrames(1);
  EXPECT_EQ(listener_->closes, 1);
  EXPECT_FALSE(phone.handleTouchDown(480, 320, 960, 640));
}

TEST_F(SimulatedPhoneTest, AnEarlierAutoCloseDoesNotCloseALaterShowing) {
  SimulatedPhone& phone = makePhone({.interstitialCloseSeconds = 1.0});
  SendMessageWithParams("loadAdMobInterstitial", bundle());
  // The first showing is due to close at frame 30 and is closed by hand at frame 15. The second
  // starts there and is due at frame 45, so the checks at frames 35 and 55 lie on either side of
  // it.
  runFrames(15);
  phone.closeInterstitial();
  SendMessageWithParams("loadAdMobInterstitial", bundle());
  runFrames(20);  // the first showing's time is over, the second's is not
  EXPECT_TRUE(phone.isInterstitialShown());
  runFrames(20);
  EXPECT_FALSE(phone.isInterstitialShown());
}

TEST_F(SimulatedPhoneTest, PendingAnswersOfADestroyedPhoneAreDropped) {
  makePhone({.bannerReplySeconds = 0.5, .interstitialCloseSeconds = 0.5});
  SendMessageWithParams("loadAdMobBanner", bundle());
  SendMessageWithParams("loadAdMobInterstitial", bundle());
  // Both answers are due after 15 frames and none has run yet. The phone goes while they are
  // pending, and the 60 frames that follow must neither touch it nor deliver them.
  BridgeTransport::install(nullptr);
  phone_.reset();

  runFrames(60);
  EXPECT_FALSE(engine::SettingsStore::shared().contains("adData"));
  EXPECT_EQ(listener_->closes, 0);
}

TEST_F(SimulatedPhoneTest, DrawsTheBannerStandInAndTheInterstitial) {
  SimulatedPhone& phone = makePhone({.bannerReplySeconds = 0, .bannerHeightPixels = 20});
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  auto pixel = [&](int x, int y) {
    // SDL may batch drawing commands; presenting carries them out, so the surface holds the
    // finished picture before it is read.
    SDL_RenderPresent(renderer);
    // The pitch is in bytes and can exceed the width times four, so the row is found in bytes and
    // only then indexed by 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
    return std::array<int, 3>{r, g, b};
  };
  auto clear = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  };

  // Looks for one pixel of exactly the ink colour in rows top up to but not including bottom, so
  // the test does not depend on where the letters stand.
  auto lettered = [&](int top, int bottom, std::array<int, 3> ink) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (pixel(x, y) == ink) return true;
      }
    }
    return false;
  };

  SendMessageWithParams("loadAdMobBanner", bundle());
  // Even a delay of 0 is answered in a frame. The report makes the game send "hideAd", so "showAd"
  // has to come after it or the banner would be hidden again.
  runFrames(2);
  SendMessageWithParams("showAd", nullptr);
  // Black shows where nothing was drawn, which the checks for the game's own area rely on.
  clear();
  drawPhoneOverlay(phone, renderer);
  EXPECT_EQ(pixel(1, 1), (std::array<int, 3>{232, 232, 232})) << "a neutral band at the top";
  EXPECT_TRUE(lettered(0, 20, {110, 110, 110})) << "marked in letters";
  EXPECT_EQ(pixel(1, 30), (std::array<int, 3>{0, 0, 0})) << "the rest is the game's";

  SendMessageWithParams("loadAdMobInterstitial", bundle());
  clear();
  drawPhoneOverlay(phone, renderer);
  EXPECT_EQ(pixel(1, 90), (std::array<int, 3>{36, 40, 72})) << "interstitial covers all";
  // The box is placed for the size of the output, here 200 x 100 instead of the 960 x 640 used for
  // touches.
  const SDL_Rect box = SimulatedPhone::closeBox(200, 100);
  EXPECT_EQ(pixel(box.x + 1, box.y + 1), (std::array<int, 3>{245, 245, 245}));
  clear();
  drawPhoneBanner(phone, renderer);
  EXPECT_EQ(pixel(1, 1), (std::array<int, 3>{232, 232, 232})) << "the banner alone";
  EXPECT_EQ(pixel(1, 90), (std::array<int, 3>{0, 0, 0})) << "without the interstitial";

  SendMessageWithParams("hideAd", nullptr);
  phone.closeInterstitial();
  clear();
  drawPhoneOverlay(phone, renderer);
  drawPhoneBanner(phone, renderer);
  EXPECT_EQ(pixel(1, 1), (std::array<int, 3>{0, 0, 0}));

  // The software renderer draws into the surface without owning it, so it goes first and the
  // surface is freed separately.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
