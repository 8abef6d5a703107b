// SimulatedPhone: the phone side of the native bridge for the desktop and headless hosts. It
// speaks the same JSON as the Android side and answers on the engine's virtual clock:
//   "loadAdMobBanner"        after the banner delay the banner is loaded and shown, and its
//                            height is reported to "returnFromBanner" ({"bundleid": "<px>"})
//   "showAd" / "hideAd"      shows / hides the loaded banner, a strip at the top of the window
//   "loadAdMobInterstitial"  shows a full-screen interstitial with a close box; closing it (the
//                            box, closeInterstitial, or the auto-close time) answers
//                            "onCloseReturn"
// While the interstitial is shown it covers the game, as on a phone: both hosts hand it every
// touch that begins then (handleTouchDown), and only its close box does anything. The desktop
// draws the banner and the interstitial (hosts/common/phone_overlay.h).
// Other messages are only recorded. A timed answer arrives at the start of the first frame whose
// virtual time (Director::getElapsedTime) has reached the send time plus the delay, so headless
// runs are deterministic. Answers still pending when the phone is destroyed are dropped.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "promo/bridge_transport.h"
#include "promo/recording_transport.h"

struct SimulatedPhoneSettings {
  // Seconds from "loadAdMobBanner" to the banner-height report.
  double bannerReplySeconds = 1.0;
  // Banner height in device (window) pixels.
  int bannerHeightPixels = 64;
  // Seconds until a shown interstitial closes by itself; none: only the close box closes it.
  std::optional<double> interstitialCloseSeconds;
};

// What the phone does of its own accord (the player's close is the host's to report).
enum class PhoneEvent {
  BannerReported,              // the banner is loaded and its height sent to the game
  InterstitialShown,           // an interstitial now covers the game
  InterstitialClosedByItself,  // its auto-close time came
};

class SimulatedPhone : public BridgeTransport {
 public:
  explicit SimulatedPhone(SimulatedPhoneSettings settings = {});

  // Told of every PhoneEvent as it happens (a play-script recorder notes them); one at a time.
  void setListener(std::function<void(PhoneEvent)> listener) { listener_ = std::move(listener); }

  // A message from the game.
  void send(const std::string& jsonText) override;

  // Every message the game sent, in order, with its virtual time.
  const RecordingTransport& received() const { return received_; }
  void clearReceived() { received_.clear(); }

  const SimulatedPhoneSettings& settings() const { return settings_; }
  bool isBannerShown() const { return bannerLoaded_ && bannerShown_; }
  bool isInterstitialShown() const { return interstitialShown_; }
  // The player closes the interstitial: it goes away and "onCloseReturn" is sent to the game.
  void closeInterstitial();

  // A touch beginning at (x, y) in window pixels (origin top left). True when it landed on the
  // banner or the interstitial, which then keep it and the rest of that touch from the game; a
  // touch on the interstitial's close box closes it.
  bool handleTouchDown(int x, int y, int windowWidth, int windowHeight);

  // The interstitial's close box for a window of the given size.
  static SDL_Rect closeBox(int windowWidth, int windowHeight);

 private:
  // Runs the action once the virtual clock has advanced by the given seconds (never after the
  // phone is gone).
  void after(double seconds, std::function<void()> action);
  void reportBanner();
  void showInterstitial();
  void tell(PhoneEvent event) {
    if (listener_) listener_(event);
  }

  SimulatedPhoneSettings settings_;
  RecordingTransport received_;
  bool bannerLoaded_ = false;
  bool bannerShown_ = false;
  bool interstitialShown_ = false;
  unsigned interstitialShowing_ = 0;  // counts showings, so an old auto-close skips a new one
  std::function<void(PhoneEvent)> listener_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};
