/*
 * Runs the interstitial loading screen over a host layer. loadInterAd stores the host and its
 * menu, then showImage puts up the picture, disables the menu, sets the stored loading flag and
 * schedules the timed steps chosen by the stored use case. Those steps ask for the interstitial,
 * clear the flag and take the picture down; the close reply can do the last two earlier. Host,
 * menu, picture and bar are held by weak references, so the code checks the host, menu and bar
 * before using them.
 */
#include "scenes/load_ad.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/core/while_alive.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "promo/ndk_helper.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kAdGroup = "AdSelectors";

// A step of the loading sequence, run only while the screen is alive.
template <class Fn>
CallFunc* stepWhileAlive(loadAd* screen, Fn fn) {
  return CallFunc::create(whileAlive(screen, std::move(fn)));
}

}  // namespace

loadAd::loadAd() : barPosition_(0, 0) {}

loadAd::~loadAd() = default;

void loadAd::loadInterAd(Layer* hostLayer, Menu* hostMenu) {
  hostLayer_ = hostLayer;
  hostMenu_ = hostMenu;
  showImage();
}

// Tests the parent as well as the reference, because a picture taken off the host can still be
// alive while something else holds it.
bool loadAd::isLoadingScreenShown() const {
  Sprite* picture = loadingPicture_.get();
  return picture && picture->getParent();
}

void loadAd::showImage() {
  Layer* host = hostLayer_.get();
  if (!host) return;
  const Size visible = Director::instance().getVisibleSize();
  SettingsStore& store = SettingsStore::shared();

  Sprite* picture = Sprite::create("Adloading/bg.png");
  picture->setName("adLoading");  // so tests and play scripts can find it
  picture->setPosition(0, 0);
  picture->setAnchorPoint({0, 0});
  host->addChild(picture, 9);
  loadingPicture_ = picture;
  // The menu stays disabled until removeLoadingScreen enables it again, so each path that takes
  // the picture down early has to go through that method.
  if (Menu* menu = hostMenu_.get()) menu->setEnabled(false);

  // Centred horizontally at 50% - 34% = 16% of the visible height; on a height of 640 that is y =
  // 102.4.
  barPosition_ = Vec2(visible.width * 0.5f, visible.height * 0.5f - visible.height * 34 / 100);
  // Set and cleared within one station's visit, and read only while it lasts: like the touch
  // lock it must survive a killed process but need not cost a disk sync.
  store.setDurability(keys::kIsOnLoading, SettingsStore::Durability::SurvivesProcessKill);
  store.setBool(keys::kIsOnLoading, true);
  SendMessageWithParams("hideAd", nullptr);
  // The banner has just been hidden, so its vertical squeeze is undone; finishLoading fits the
  // host again through setSceneScale.
  host->setScaleY(1.0f);

  Sprite* strip = Sprite::create("Adloading/strip.png");
  strip->setPosition(barPosition_);
  picture->addChild(strip, 3);
  stripPicture_ = strip;

  ProgressTimer* bar = ProgressTimer::create(Sprite::create("Adloading/bar.png"));
  bar->setType(ProgressTimer::Type::Bar);
  // Midpoint x of 0 with a change rate on x alone makes the bar grow from its left edge to the
  // right.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(0);
  bar->setPosition(barPosition_);
  picture->addChild(bar, 2);
  loadingBar_ = bar;

  // The group is emptied before each registration, so it holds one reply at a time: returnFromAD
  // now, onCloseReturn once loadInterstitial has run.
  NDKHelper::RemoveSelectorsInGroup(kAdGroup);
  NDKHelper::AddSelector(kAdGroup, "returnFromAD", &loadAd::returnFromAD, this);
  SendMessageWithParams("requestAdMobInterstitial", adRequestParams());

  const int useCase = store.getInt(keys::kUseCase, 2);
  const int loadSeconds = store.getInt(keys::kLoad, 5);
  const int showSeconds = store.getInt(keys::kShow, 1);
  auto loadStep = stepWhileAlive(this, [](loadAd* self) { self->loadInterstitial(); });
  if (useCase == 1 || useCase == 2) {
    // With the defaults the bar waits 1 s and fills for 5 s, finishLoading runs at 6 s and the
    // picture goes at 6.2 s. The sequence runs on the bar, so onCloseReturn can cancel the
    // remaining steps by stopping the bar's actions.
    bar->runAction(Sequence::create(
        {DelayTime::create(1.0), ProgressTo::create(loadSeconds, 100),
         stepWhileAlive(this, [](loadAd* self) { self->finishLoading("i am back form hell"); }),
         DelayTime::create(0.2),
         stepWhileAlive(this, [](loadAd* self) { self->removeLoadingScreen(); })}));
    // Runs on the host beside the bar's sequence: with the default of 1 the interstitial is
    // requested after 2 s, while the bar is still filling.
    host->runAction(Sequence::create({DelayTime::create(showSeconds + 1.0), loadStep}));
  } else if (useCase == 3) {
    // The short variant leaves the bar at 0: the request goes out at 0.2 s, and the loading screen
    // ends at 0.4 s.
    host->runAction(Sequence::create({DelayTime::create(0.2), loadStep, DelayTime::create(0.2),
                                      stepWhileAlive(this, [](loadAd* self) {
                                        self->finishLoading("i am back form another hell");
                                        self->removeLoadingScreen();
                                      })}));
  }
  // Any other use case: the loading screen stays until the screen ends.
}

// The flag is cleared here only while the picture is still up, since the timed steps that would
// clear it end with the screen.
void loadAd::onExit() {
  if (isLoadingScreenShown()) SettingsStore::shared().setBool(keys::kIsOnLoading, false);
  Animations::onExit();
}

void loadAd::loadInterstitial() {
  NDKHelper::RemoveSelectorsInGroup(kAdGroup);
  NDKHelper::AddSelector(kAdGroup, "onCloseReturn", &loadAd::onCloseReturn, this);
  SendMessageWithParams("loadAdMobInterstitial", adRequestParams());
}

void loadAd::finishLoading(const char* logText) {
  SettingsStore::shared().setBool(keys::kIsOnLoading, false);
  SendMessageWithParams("showAd", nullptr);
  setSceneScale(hostLayer_.get());
  gameLog("%s", logText);
}

// Does nothing when the picture is already gone, so the timed step and the close reply may both
// call it.
void loadAd::removeLoadingScreen() {
  if (!isLoadingScreenShown()) return;
  loadingPicture_->removeFromParentAndCleanup(true);
  if (Menu* menu = hostMenu_.get()) menu->setEnabled(true);
}

void loadAd::returnFromAD(Node* /*sender*/, void* /*data*/) {
  gameLog("i am called returnFromAD");
}

void loadAd::onCloseReturn(Node* /*sender*/, void* /*data*/) {
  gameLog("i am called onCloseReturn");
  const bool shown = isLoadingScreenShown();
  if (shown) {
    // Stopping the bar first keeps its pending finishLoading from running a second time after the
    // player has closed the interstitial.
    if (ProgressTimer* bar = loadingBar_.get()) bar->stopAllActions();
  }
  setSceneScale(hostLayer_.get());
  SettingsStore::shared().setBool(keys::kIsOnLoading, false);
  if (shown) removeLoadingScreen();
}
