/*
 * Plays the phone's half of the bridge: messages from the game change the banner and interstitial
 * flags at once or after a delay, and answers go back through NDKHelper. Delays are tasks on the
 * main-thread queue that post themselves again until due, each holding a weak reference to alive_
 * so that it drops out once the phone is gone.
 */
#include "hosts/common/simulated_phone.h"

#include <algorithm>
#include <utility>

#include "engine/action/action.h"
#include "engine/core/main_thread_queue.h"
#include "engine/scene/director.h"
#include "promo/ndk_helper.h"

namespace {

// Re-posts itself once per frame until the virtual clock reaches `due`.
void runWhenDue(std::weak_ptr<char> alive, double due, std::function<void()> action) {
  engine::MainThreadQueue::instance().post([alive, due, action = std::move(action)]() mutable {
    if (alive.expired()) return;
    if (engine::Director::instance().getElapsedTime() + engine::kTimeEpsilon < due) {
      runWhenDue(std::move(alive), due, std::move(action));
      return;
    }
    action();
  });
}

bool contains(const SDL_Rect& rect, int x, int y) {
  const SDL_Point point{x, y};
  return SDL_PointInRect(&point, &rect) == SDL_TRUE;
}

}  // namespace

SimulatedPhone::SimulatedPhone(SimulatedPhoneSettings settings) : settings_(settings) {}

void SimulatedPhone::send(const std::string& jsonText) {
  received_.send(jsonText);
  const std::string& name = received_.messages().back().name;
  if (name == "loadAdMobBanner") {
    after(settings_.bannerReplySeconds, [this] { reportBanner(); });
  } else if (name == "showAd") {
    // Before the banner has loaded this only sets the flag; isBannerShown needs bannerLoaded_ too.
    bannerShown_ = true;
  } else if (name == "hideAd") {
    bannerShown_ = false;
  } else if (name == "loadAdMobInterstitial") {
    showInterstitial();
  }
}

void SimulatedPhone::after(double seconds, std::function<void()> action) {
  runWhenDue(alive_, engine::Director::instance().getElapsedTime() + seconds, std::move(action));
}

void SimulatedPhone::reportBanner() {
  // Both flags are set before the report, so a hideAd sent in answer has the last word.
  bannerLoaded_ = true;
  bannerShown_ = true;  // the game hides it again on the report
  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
      std::to_string(settings_.bannerHeightPixels) + "\"}}");
  tell(PhoneEvent::BannerReported);
}

void SimulatedPhone::showInterstitial() {
  if (interstitialShown_) return;
  interstitialShown_ = true;
  const unsigned showing = ++interstitialShowing_;
  if (settings_.interstitialCloseSeconds) {
    after(*settings_.interstitialCloseSeconds, [this, showing] {
      // After showing 1 is closed by hand and showing 2 opens, the timer of 1 finds 2 here and
      // leaves the new one alone.
      if (interstitialShowing_ != showing || !interstitialShown_) return;
      closeInterstitial();
      tell(PhoneEvent::InterstitialClosedByItself);
    });
  }
  tell(PhoneEvent::InterstitialShown);
}

void SimulatedPhone::closeInterstitial() {
  if (!interstitialShown_) return;
  // Cleared before the answer goes out: a new interstitial asked for in response would be ignored
  // by showInterstitial while the flag stood.
  interstitialShown_ = false;
  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"onCloseReturn"})");
}

SDL_Rect SimulatedPhone::closeBox(int windowWidth, int windowHeight) {
  // A tenth of the shorter side, at least 24 pixels, set half a box in from the top right: 960 x
  // 640 gives a 64 pixel box at (864, 32).
  const int side = std::max(24, std::min(windowWidth, windowHeight) / 10);
  return {windowWidth - side - side / 2, side / 2, side, side};
}

bool SimulatedPhone::handleTouchDown(int x, int y, int windowWidth, int windowHeight) {
  if (interstitialShown_) {
    if (contains(closeBox(windowWidth, windowHeight), x, y)) closeInterstitial();
    return true;
  }
  return isBannerShown() && y >= 0 && y < settings_.bannerHeightPixels;
}
