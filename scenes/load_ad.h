// loadAd: the top of every screen's base chain, with the sound mixin as second base. It hosts
// the interstitial loading screen: a full-screen picture with a progress bar put over a screen
// while an interstitial advertisement is requested, removed when the loading time is over or
// when the player closes the interstitial.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "scenes/animations.h"
#include "scenes/music.h"

namespace engine {
class Menu;
class ProgressTimer;
class Sprite;
}  // namespace engine

class loadAd : public Animations, public Music {
 public:
  loadAd();
  ~loadAd() override;

  // Keeps the host layer (the screen itself) and its menu (may be null), then showImage().
  void loadInterAd(engine::Layer* hostLayer, engine::Menu* hostMenu);
  // Puts up the loading screen and starts the interstitial sequence of the stored use case.
  void showImage();
  // Bridge callbacks.
  void returnFromAD(engine::Node* sender, void* data);
  void onCloseReturn(engine::Node* sender, void* data);

  bool isLoadingScreenShown() const;
  // A screen left while its loading screen is up takes the loading screen with it.
  void onExit() override;

 private:
  // Registers the close reply and asks the phone side to load the interstitial.
  void loadInterstitial();
  // Sends "showAd" and fits the host to the banner as the loading time ends.
  void finishLoading(const char* logText);
  void removeLoadingScreen();

  engine::WeakRef<engine::Layer> hostLayer_;
  engine::WeakRef<engine::Menu> hostMenu_;
  engine::WeakRef<engine::Sprite> loadingPicture_;
  engine::WeakRef<engine::Sprite> stripPicture_;
  engine::Vec2 barPosition_;
  engine::WeakRef<engine::ProgressTimer> loadingBar_;
};
