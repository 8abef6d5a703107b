/*
 * Runs the promotion overlay: it loads the layout, hides what has no picture on disk, and requests
 * the rules and exit documents. The rules answer fills the new-apps tile and brings in either the
 * promotion picture or the privacy modal; the exit answer, or the plain fallback, builds the exit
 * dialog and starts listening for the back key. Touches and keys are then routed by a set of flags
 * for what is open. Closing a dialog plays an out animation and, after a short pause, gives
 * touches and the host menu back. The stored "ad showing" flag is kept in step for code outside
 * the overlay.
 */
#include "scenes/main_ad.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/core/log.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/sprite.h"
#include "promo/loading_screen_timing.h"
#include "promo/ndk_helper.h"
#include "promo/privacy_page.h"
#include "promo/promotion.h"
#include "promo/promotion_documents.h"
#include "promo/store_link.h"
#include "scenes/scene_factory.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kOverlayFile = "mainAd.csb";
// The text the store lookups use for "nothing stored"; it is compared as a string, so an empty
// string is a different case.
constexpr const char* kNull = "NULL";
constexpr float kGlobalZ = 20;
constexpr float kStartGuardSeconds = 4;
constexpr float kPause = 0.5f;
constexpr float kLinkPause = 0.2f;
constexpr float kPromotionDelay = 0.1f;
constexpr float kCycleSeconds = 0.7f;
constexpr float kCell = 150;
// Opacity runs to 255, so the promotion answers taps only when its fade is practically over.
// dialogOnScreen uses any opacity above 0 instead, which blocks the menu during the fade too.
constexpr uint8_t kFullyShown = 251;
constexpr float kLinkNudge = 6;

// The bounding box is in the parent's coordinates, so the world point is converted into the
// parent's space; a node without a parent can't be hit.
bool visibleHolds(const Node* node, Vec2 worldPoint) {
  if (!node || !isTouchable(node) || !node->getParent()) return false;
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(worldPoint));
}

}  // namespace

mainAd* mainAd::createmainAd(Menu* menu, Layer* layer) {
  return create(menu, layer);
}

mainAd* mainAd::create(Menu* menu, Layer* layer) {
  return createInitialised<mainAd>(menu, layer);
}

bool mainAd::init(Menu* menu, Layer* layer) {
  if (!Layer::init()) return false;
  hostMenu_ = menu;
  hostLayer_ = layer;
  SettingsStore& store = SettingsStore::shared();
  // These flags are read once. A download that finishes later does not change what this overlay
  // shows; only onLoading_ is read again, in closeExitDialog.
  onMain_ = store.getBool(keys::kIsOnMain);
  onLoading_ = store.getBool(keys::kIsOnLoading);
  adOnDisk_ = store.getBool(keys::kDownloadAdImageComplete);
  exitOnDisk_ = store.getBool(keys::kDownloadExitImageComplete);
  newAppsOnDisk_ = store.getBool(keys::kDownloadThumbImageComplete);
  listeners_.listenForTouches(this, [this](Touch* t, Event* e) { return onTouchBegan(t, e); });
  // The flag lives in the settings store, so a value left by an earlier screen is cleared before
  // anything here opens.
  setAdShowing(false);

  root_ = SceneDocuments::createNode(kOverlayFile);
  root_->setPosition(480, 320);
  root_->setAnchorPoint({0.5f, 0.5f});
  root_->setGlobalZOrder(kGlobalZ);
  addChild(root_, 0);
  timeline_ = SceneDocuments::runTimelinePaused(root_, kOverlayFile);
  ad_ = childNamed(root_, "ad");
  adCross_ = childNamed(ad_, "cross");
  newImg_ = dynamic_cast<Sprite*>(childNamed(root_, "newImg"));
  newAppImages_ = childNamed(newImg_, "newAppImages");
  privacyBtn_ = childNamed(root_, "privacyBtn");
  Node* modal = childNamed(root_, "modal");
  privacyCross_ = childNamed(modal, "cross");
  privacyLink_ = childNamed(modal, "link");
  privacyOk_ = childNamed(modal, "btnOk");
  if (privacyLink_) {
    privacyLink_->setPosition(privacyLink_->getPositionX() + kLinkNudge,
                              privacyLink_->getPositionY());
  }
  // Both visibility and opacity are cleared, so promotionShown and dialogOnScreen are false from
  // the start and the absent picture takes no touches.
  if (!adOnDisk_ && ad_) {
    ad_->setVisible(false);
    ad_->setOpacity(0);
  }
  if (!newAppsOnDisk_ && newImg_) {
    newImg_->setVisible(false);
    newImg_->setOpacity(0);
  }

  // For up to 4 s the overlay acts on no tap. loadDefault2 ends both the guard and the touch lock
  // early; the exit answer ends only the guard.
  startGuard_ = true;
  disableSceneTouch();
  runAction(Sequence::create({DelayTime::create(kStartGuardSeconds), CallFunc::create([this] {
                                startGuard_ = false;
                                enableSceneTouch();
                              })}));

  if (store.getString(keys::kRulesMetaResponce, kNull) != kNull) {
    requestPromotionDocument(kRulesDocumentPath, this, [this](const HttpResponse& response) {
      if (!listeners_.screenIsLeaving()) onHttpRequestCompleted(response);
    });
  }
  firstBackLatch_ = false;
  // Without exit pictures the plain dialog is built at once. Otherwise the back key stays
  // unanswered until the exit document's reply, good or bad, arrives.
  if (!exitOnDisk_) {
    loadDefault2();
  } else {
    requestPromotionDocument(kExitDocumentPath, this, [this](const HttpResponse& response) {
      if (!listeners_.screenIsLeaving()) onHttpRequestCompleted2(response);
    });
  }
  return true;
}

// Documents ------------------------------------------------------------------------------------

void mainAd::onHttpRequestCompleted(const HttpResponse& response) {
  if (!response.isOk()) return;
  SettingsStore& store = SettingsStore::shared();
  // The downloader stored this document's text; the overlay reads that, not the answer.
  const std::string text = store.getString(keys::kRulesMetaResponce);
  // No rules text: fall back to the bare overlay with the privacy button, and leave no dialog flag
  // set.
  if (text.empty() || text == kNull) {
    if (newImg_) newImg_->setOpacity(0);
    if (privacyBtn_) privacyBtn_->setVisible(true);
    enableSceneTouch();
    setScaleY(1);
    setAdShowing(false);
    privacyOpen_ = false;
    return;
  }
  const RulesDocument rules = parseRulesDocument(text);
  firstSwitch_ = rules.firstSwitch;
  secondSwitch_ = rules.secondSwitch;
  newAppIds_ = rules.newAppIds;
  promotedAppId_ = rules.promotedAppId;
  storeLoadingScreenTiming(rules, OutOfRange::Quiet);

  const std::string newAppsPicture = store.getString(keys::kNewImagePath, kNull);
  // The tile needs the start-up flag, a stored path and the node itself. animateNewApps relies on
  // this check, because showNewAppsCell uses newImg_ without testing it.
  if (newAppsOnDisk_ && newAppsPicture != kNull && newImg_) {
    newImg_->setTexture(newAppsPicture);
    newAppIndex_ = 0;
    showNewAppsCell();
    newImg_->setVisible(true);
    newImg_->setOpacity(255);
    if (newAppImages_) {
      newAppImages_->setOpacity(255);
      newAppImages_->setPosition(75.9f, 85.76f);
    }
    animateNewApps();
  }

  // The stored flag goes up for whatever is about to come in; with both switches on, nothing does.
  if (!(firstSwitch_ && secondSwitch_)) {
    if (privacyBtn_) privacyBtn_->setVisible(true);
    setAdShowing(true);
  }
  // Must follow the block above, which would otherwise set the flag again even though no app is
  // promoted.
  if (promotedAppId_.empty()) setAdShowing(false);

  const std::string promotionPicture = store.getString(keys::kAdImagePath, kNull);
  if (adOnDisk_ && promotionPicture != kNull && ad_) {
    if (auto* sprite = dynamic_cast<Sprite*>(ad_)) sprite->setTexture(promotionPicture);
    enableSceneTouch();
    // Second switch off brings in the promotion picture, whatever the first says. First off with
    // second on opens the privacy modal, and both on shows neither.
    runAction(Sequence::create({DelayTime::create(kPromotionDelay), CallFunc::create([this] {
                                  if (firstSwitch_ && secondSwitch_) return;
                                  if (!firstSwitch_ && secondSwitch_) {
                                    playPolicyIn();
                                    privacyOpen_ = true;
                                  } else {
                                    timeline_->play("adIncoming", false);
                                  }
                                })}));
  }
}

void mainAd::onHttpRequestCompleted2(const HttpResponse& response) {
  if (!response.isOk() || !exitOnDisk_) {
    loadDefault2();
    return;
  }
  exit_.buildWithPictures(this);
  startGuard_ = false;
  listenForKeys();
}

// The fallback when there are no exit pictures or their document fails. It unlocks input at once,
// builds the plain exit dialog and resets the flags as if nothing were open.
void mainAd::loadDefault2() {
  enableSceneTouch();
  startGuard_ = false;
  secondBackLatch_ = false;
  exitOpen_ = false;
  listenForKeys();
  exit_.buildPlain(this);
  if (privacyBtn_) privacyBtn_->setVisible(true);
  setScaleY(1);
  setAdShowing(false);
  privacyOpen_ = false;
}

void mainAd::listenForKeys() {
  listeners_.listenForKeys([this](KeyCode key, Event* e) { onKeyReleased(key, e); });
}

// The new-apps tile --------------------------------------------------------------------------

void mainAd::animateNewApps() {
  // Each call adds another endless action on this layer, so a second call would make the tile skip
  // cells. A full round of four cells takes 4 * 0.7 = 2.8 s.
  runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(kCycleSeconds), CallFunc::create([this] {
                          newAppIndex_ = (newAppIndex_ + 1) % 4;
                          showNewAppsCell();
                        })})));
}

// The picture is a 2 by 2 sheet of 150-unit cells: index 0 is (0, 0), 1 is (150, 0), 2 is (0, 150)
// and 3 is (150, 150). The same index picks the entry of newAppIds_ for a tap.
void mainAd::showNewAppsCell() {
  const float x = newAppIndex_ % 2 == 0 ? 0 : kCell;
  const float y = newAppIndex_ < 2 ? 0 : kCell;
  newImg_->setTextureRect(Rect(x, y, kCell, kCell));
}

// Input ----------------------------------------------------------------------------------------

bool mainAd::promotionShown() const {
  return ad_ && ad_->isVisible() && ad_->getOpacity() >= kFullyShown;
}

bool mainAd::dialogOnScreen() const {
  const bool promotionOnScreen = ad_ && ad_->isVisible() && ad_->getOpacity() > 0;
  return exitOpen_ || modalOnScreen_ || promotionOnScreen;
}

// Taken while a dialog of the overlay is on screen, so the menu under it never sees the touch;
// otherwise left to the menu.
bool mainAd::onTouchBegan(Touch* touch, Event*) {
  // Taken before any branch runs, because closing a dialog changes these flags. The touch that
  // closes the exit dialog is thus still kept from the menu below.
  const bool shielding = dialogOnScreen();
  if (startGuard_) return shielding;
  gameLog("inside promotion classs touch");
  const Vec2 p = touch->getLocation();
  const bool touchesOn = isSceneTouchEnable();
  // The cross is a child of the picture, so it is tested first; the other way round, a tap on a
  // cross lying over the picture would open the store page.
  if (touchesOn && promotionShown() && visibleHolds(adCross_, p)) {
    closePromotion(false);
  } else if (touchesOn && promotionShown() && visibleHolds(ad_, p)) {
    // Comes before the tile and privacy tests: while the exit dialog is open, or scene touches are
    // off, only its buttons can answer.
    closePromotion(true);
  } else if (exitOpen_ || !touchesOn) {
    exitTests(p);
  } else if (!privacyOpen_ && newImg_ && newImg_->getOpacity() > 0 && visibleHolds(newImg_, p)) {
    disableSceneTouch();
    openStorePage(newAppIds_[static_cast<std::size_t>(newAppIndex_)]);
    runAction(Sequence::create({DelayTime::create(kPause), CallFunc::create([this] {
                                  enableSceneTouch();
                                  enableHostMenu(true);
                                })}));
  } else if (visibleHolds(privacyBtn_, p)) {
    // A hidden privacy button marks the modal as open, so the cross, OK and link are tried only
    // while the button is hidden.
    openPrivacyModal();
  } else if (privacyBtn_ && !privacyBtn_->isVisible() &&
             (visibleHolds(privacyCross_, p) || visibleHolds(privacyOk_, p))) {
    closePrivacyModal(kPause);
  } else if (privacyBtn_ && !privacyBtn_->isVisible() && visibleHolds(privacyLink_, p)) {
    privacyLink_->setVisible(false);
    gameLog("current opacity = %d", privacyLink_->getOpacity());
    disableSceneTouch();
    gameLog("me clicked");
    UrlOpener::shared().openUrl(privacyPage());
    privacyOpen_ = false;
    playPolicyOut();
    privacyBtn_->setVisible(true);
    afterPause(kLinkPause);
  } else {
    exitTests(p);
  }
  return shielding;
}

// The store page opens in the delayed step, after the out animation has had 0.5 s, and scene
// touches stay off until then so a second tap cannot start the closing again.
void mainAd::closePromotion(bool openPromotedApp) {
  disableSceneTouch();
  timeline_->play("adOutGoing", false);
  runAction(Sequence::create({DelayTime::create(kPause), CallFunc::create([this, openPromotedApp] {
                                enableSceneTouch();
                                exitOpen_ = false;
                                if (openPromotedApp) openStorePage(promotedAppId_);
                                setAdShowing(false);
                                enableHostMenu(true);
                              })}));
}

void mainAd::openPrivacyModal() {
  disableSceneTouch();
  privacyBtn_->setVisible(false);
  if (privacyLink_) privacyLink_->setVisible(true);
  playPolicyIn();
  // Stays true while the modal is open; the afterPause that follows closing writes it back to
  // false.
  setAdShowing(true);
  privacyOpen_ = true;
  runAction(Sequence::create({DelayTime::create(kPause), CallFunc::create([this] {
                                enableSceneTouch();
                                enableHostMenu(true);
                              })}));
}

void mainAd::closePrivacyModal(float seconds) {
  disableSceneTouch();
  if (privacyBtn_) privacyBtn_->setVisible(true);
  if (privacyLink_) privacyLink_->setVisible(false);
  privacyOpen_ = false;
  playPolicyOut();
  afterPause(seconds);
}

// Yes ends the game at once. Any other button first closes the dialog and is then passed to
// openStorePageOf; a point on no button changes nothing.
void mainAd::exitTests(Vec2 worldPoint) {
  gameLog("inside exit touch");
  const ExitDialog::Button button = exit_.buttonAt(worldPoint);
  if (button == ExitDialog::Button::None) return;
  if (button == ExitDialog::Button::Yes) {
    log("MAINAD: yes, the game ends");
    Director::instance().end();
    return;
  }
  closeExitDialog(false);
  exit_.openStorePageOf(button);
}

// The promotion picture is closed first if it is fully shown. With no pictures on disk, a hidden
// privacy button means the modal is up, and the two latches each let one press close it directly.
// Other presses toggle the exit dialog; loadDefault2 clears the second latch, so that last branch
// is reached only when the pictured exit dialog was built.
void mainAd::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back && key != KeyCode::Backspace) return;
  const bool privacyButtonHidden = privacyBtn_ && !privacyBtn_->isVisible();
  if (promotionShown() && anyPictureOnDisk()) {
    closePromotion(false);
  } else if (privacyButtonHidden && !anyPictureOnDisk() && !firstBackLatch_) {
    firstBackLatch_ = true;
    closePrivacyModal(kPause);
  } else if (!privacyButtonHidden || anyPictureOnDisk() || !secondBackLatch_) {
    if (exitOpen_) {
      closeExitDialog(true);
    } else {
      openExitDialog();
    }
  } else {
    secondBackLatch_ = false;
    closePrivacyModal(kPause);
  }
}

void mainAd::openExitDialog() {
  exit_.choosePair();
  // An open privacy modal takes precedence: the press then plays the modal out and the exit dialog
  // does not come in.
  if (!privacyOpen_) {
    exit_.playIn();
    exitOpen_ = true;
    setAdShowing(true);
    hideBanner();
  }
  if (privacyBtn_) privacyBtn_->setVisible(true);
  privacyOpen_ = false;
  playPolicyOut();
  enableHostMenu(false);
}

void mainAd::closeExitDialog(bool fromBackKey) {
  exitOpen_ = false;
  // Read again because a loading screen may have started or ended since init, while onMain_ keeps
  // its value from init.
  onLoading_ = SettingsStore::shared().getBool(keys::kIsOnLoading);
  // The back key hides the banner only on the main menu or over a loading screen; the buttons
  // always do.
  if (!fromBackKey || onMain_ || onLoading_) hideBanner();
  exit_.playOut();
  afterPause(kPause);
}

// The modal's out animation starts from the modal on screen: played while it is away it would
// flash the modal in the middle of the screen, so it plays only after the in animation.
void mainAd::playPolicyIn() {
  timeline_->play("policyInComing", false);
  modalOnScreen_ = true;
}

void mainAd::playPolicyOut() {
  if (!modalOnScreen_) return;
  timeline_->play("policyOutGoing", false);
  modalOnScreen_ = false;
}

// Helpers --------------------------------------------------------------------------------------

void mainAd::afterPause(float seconds) {
  runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create([this] {
                                enableSceneTouch();
                                enableHostMenu(true);
                                setAdShowing(false);
                              })}));
}

void mainAd::enableHostMenu(bool enabled) {
  if (Menu* menu = hostMenu_.get()) menu->setEnabled(enabled);
}

void mainAd::setAdShowing(bool showing) {
  SettingsStore::shared().setBool(keys::kIsAdShowing, showing);
}

// Hiding the banner and undoing the host's squeeze go together; otherwise an empty strip would
// remain where the banner was.
void mainAd::hideBanner() {
  SendMessageWithParams("hideAd", nullptr);
  if (Layer* layer = hostLayer_.get()) layer->setScaleY(1);
}
