// mainAd: the cross-promotion overlay the main menu puts over itself. The full-screen promotion
// picture with its close cross, the new-apps tile cycling four app icons, the privacy button
// with its modal and the main menu's exit dialog on the back key (ExitDialog), all driven by the
// documents and pictures the promotion downloader left in the settings store. While one of its
// dialogs (the exit dialog, the privacy modal, the promotion picture) is on screen it takes every
// touch, so the menu under it answers none; otherwise the main menu still sees them. A document
// answer that comes once the menu has begun to leave (Play keeps it up a second) or is gone is
// dropped.
#pragma once

#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/input/event_listener.h"
#include "engine/platform/http_client.h"
#include "scenes/animations.h"
#include "scenes/exit_dialog.h"
#include "scenes/music.h"
#include "scenes/overlay_listeners.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Sprite;
}  // namespace engine

class mainAd : public Animations, public Music {
 public:
  static mainAd* createmainAd(engine::Menu* menu, engine::Layer* layer);
  static mainAd* create(engine::Menu* menu, engine::Layer* layer);

  using Animations::init;
  virtual bool init(engine::Menu* menu, engine::Layer* layer);

  void onHttpRequestCompleted(const engine::HttpResponse& response);
  void onHttpRequestCompleted2(const engine::HttpResponse& response);
  void loadDefault2();
  void animateNewApps();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  bool isExitDialogOpen() const { return exitOpen_; }
  bool isPrivacyPageOpen() const { return privacyOpen_; }

 private:
  bool promotionShown() const;
  bool dialogOnScreen() const;
  bool anyPictureOnDisk() const { return adOnDisk_ || newAppsOnDisk_; }
  void listenForKeys();
  void showNewAppsCell();
  // Closes the promotion picture; with `openPromotedApp` its store page opens 0.5 s later.
  void closePromotion(bool openPromotedApp);
  void openPrivacyModal();
  // Shows the privacy button again and plays the modal out; `seconds` of scene touches off.
  void closePrivacyModal(float seconds);
  void playPolicyIn();
  void playPolicyOut();
  void openExitDialog();
  void closeExitDialog(bool fromBackKey);
  void exitTests(engine::Vec2 worldPoint);
  // After `seconds`: scene touches on, the host menu on, "isAdShowing" false.
  void afterPause(float seconds);
  void enableHostMenu(bool enabled);
  void setAdShowing(bool showing);
  void hideBanner();

  engine::WeakRef<engine::Menu> hostMenu_;
  engine::WeakRef<engine::Layer> hostLayer_;
  OverlayListeners listeners_;
  // Children of this layer's tree, so they live as long as it does.
  engine::Node* root_ = nullptr;
  engine::Ref<engine::Timeline> timeline_;
  engine::Node* ad_ = nullptr;
  engine::Node* adCross_ = nullptr;
  engine::Sprite* newImg_ = nullptr;
  engine::Node* newAppImages_ = nullptr;
  engine::Node* privacyBtn_ = nullptr;
  engine::Node* privacyCross_ = nullptr;
  engine::Node* privacyLink_ = nullptr;
  engine::Node* privacyOk_ = nullptr;
  ExitDialog exit_;

  bool startGuard_ = true;
  bool exitOpen_ = false;
  // Closed at the start: the modal is not on screen until it comes in, and an "open" modal that
  // is not there would block the new-apps tile and swallow the first back key.
  bool privacyOpen_ = false;
  bool modalOnScreen_ = false;
  bool firstSwitch_ = false;
  bool secondSwitch_ = true;
  bool adOnDisk_ = false;
  bool exitOnDisk_ = false;
  bool newAppsOnDisk_ = false;
  bool onMain_ = false;
  bool onLoading_ = false;
  bool firstBackLatch_ = false;
  bool secondBackLatch_ = true;
  int newAppIndex_ = 0;
  std::array<std::string, 4> newAppIds_;
  std::string promotedAppId_;
};
