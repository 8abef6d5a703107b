#include "scenes/exit_menu.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "promo/ndk_helper.h"
#include "promo/promotion.h"
#include "scenes/scene_factory.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr float kStartGuardSeconds = 3;
constexpr float kPause = 0.5f;

}  // namespace

exitMenu* exitMenu::createExitMenu(Menu* menu, Layer* layer, FirstSeconds firstSeconds) {
  return create(menu, layer, firstSeconds);
}

exitMenu* exitMenu::create(Menu* menu, Layer* layer, FirstSeconds firstSeconds) {
  return createInitialised<exitMenu>(menu, layer, firstSeconds);
}

bool exitMenu::init(Menu* menu, Layer* layer) {
  return init(menu, layer, FirstSeconds::LockHost);
}

bool exitMenu::init(Menu* menu, Layer* layer, FirstSeconds firstSeconds) {
  if (!Layer::init()) return false;
  hostMenu_ = menu;
  hostLayer_ = layer;
  SettingsStore& store = SettingsStore::shared();
  onMain_ = store.getBool(keys::kIsOnMain);
  onLoading_ = store.getBool(keys::kIsOnLoading);
  exitOnDisk_ = store.getBool(keys::kDownloadExitImageComplete);
  // Touches are heard in draw order: heard where its dialog is drawn, the menu hears them before
  // anything the dialog covers, even where the station puts the menu low (the make-up table and
  // the dress-up station put it under their sound button).
  setGlobalZOrder(ExitDialog::kGlobalZ);
  listeners_.listenForTouches(this, [this](Touch* t, Event* e) { return onTouchBegan(t, e); });

  Promotion::instance()->callForLinks();
  fitHost();

  open_ = false;
  startGuard_ = true;
  const bool locksHost = firstSeconds == FirstSeconds::LockHost;
  if (locksHost) disableSceneTouch();
  runAction(
      Sequence::create({DelayTime::create(kStartGuardSeconds), CallFunc::create([this, locksHost] {
                          startGuard_ = false;
                          if (locksHost) enableSceneTouch();
                        })}));
  if (!exitOnDisk_) {
    loadDefault();
  } else {
    requestPromotionDocument(kExitDocumentPath, this, [this](const HttpResponse& response) {
      onHttpRequestCompleted(response);
    });
  }
  return true;
}

void exitMenu::loadDefault() {
  startGuard_ = false;
  open_ = false;
  listenForKeys();
  dialog_.buildPlain(this);
}

void exitMenu::onHttpRequestCompleted(const HttpResponse& response) {
  if (!response.isOk() || !exitOnDisk_) {
    // A failed request must still end in a dialog, or the back key would stay without a listener.
    loadDefault();
    return;
  }
  // Only the success of the response matters here; the dialog reads its ids from the stored exit
  // document.
  dialog_.buildWithPictures(this);
  startGuard_ = false;
  listenForKeys();
}

void exitMenu::listenForKeys() {
  listeners_.listenForKeys([this](KeyCode key, Event* e) { onKeyReleased(key, e); });
}

void exitMenu::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back && key != KeyCode::Backspace) return;
  if (open_) {
    close();
  } else {
    open();
  }
}

void exitMenu::open() {
  dialog_.choosePair();
  open_ = true;
  hideBanner();
  // Held, not only locked: a step that ends under the dialog, or the reward popup built under
  // it, would open the lock again.
  holdSceneTouch();
  dialog_.playIn();
  if (Menu* menu = hostMenu_.get()) menu->setEnabled(false);
}

void exitMenu::close() {
  open_ = false;
  releaseSceneTouch();
  onLoading_ = SettingsStore::shared().getBool(keys::kIsOnLoading);
  fitHost();
  dialog_.playOut();
  if (Menu* menu = hostMenu_.get()) menu->setEnabled(true);
  runAction(Sequence::create(
      {DelayTime::create(kPause), CallFunc::create([this] { enableSceneTouch(); })}));
}

// While the dialog is open it takes every touch, so nothing under it answers (a reward popup
// asks no touch lock); closed, it leaves them all to the scene.
bool exitMenu::onTouchBegan(Touch* touch, Event*) {
  const bool shielding = open_;
  if (startGuard_ || !dialog_.isBuilt()) return shielding;
  const ExitDialog::Button button = dialog_.buttonAt(touch->getLocation());
  if (button == ExitDialog::Button::None) return shielding;
  if (button == ExitDialog::Button::Yes) {
    log("EXITMENU: yes, the game ends");
    Director::instance().end();
    return shielding;
  }
  close();
  dialog_.openStorePageOf(button);
  return shielding;
}

void exitMenu::fitHost() {
  SendMessageWithParams("showAd", nullptr);
  setSceneScale(hostLayer_.get());
  // This has to come last, because it undoes the banner and the scaling requested just above.
  if (onMain_ || onLoading_) hideBanner();
}

void exitMenu::hideBanner() {
  SendMessageWithParams("hideAd", nullptr);
  if (Layer* layer = hostLayer_.get()) layer->setScaleY(1);
}
