/*
 * Shows the logo layer and times its departure with two independent action sequences. The one init
 * starts on the logo counts the seconds the promotion request gets, then shuts down the HTTP
 * client and calls loadNextScene; the other starts once the enter transition has finished and sets
 * off the burst and the sound. init must run first, because the later callbacks use the timeline
 * and particle pointers it stores. leaving_ keeps the move to the main menu from being scheduled
 * twice.
 */
#include "scenes/splash.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/document/scene_documents.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/texture_cache.h"
#include "promo/promotion.h"
#include "scenes/main_menu.h"
#include "scenes/scene_factory.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kLogoFile = "splashLandQuorvane.csb";
constexpr const char* kLogoAnimation = "timeLineSN";
constexpr const char* kBurstFile = "particles/onPodium.plist";
constexpr const char* kPublisherSound = "allPubSounds/quorvane.mp3";
constexpr Vec2 kBurstPosition{480, 270};
constexpr int kBurstZ = 6;
constexpr double kDocumentSeconds = 5;  // what the promotion documents have to arrive
constexpr double kLeaveSeconds = 1;     // from scheduling the main menu to the fade
constexpr double kBurstAfterSeconds = 1;
constexpr double kLogoTailSeconds = 1.66;

}  // namespace

Scene* Splash::createScene() {
  return sceneWithLayer(Scene::create(), Splash::create());
}

Splash* Splash::create() {
  return createInitialised<Splash>();
}

bool Splash::init() {
  if (!Layer::init()) return false;
  TextureCache::instance().removeAllTextures();
  // Runs before callForLinks below, so these defaults cannot overwrite anything that request
  // stores once it is under way.
  resetPromotionState();
  gameLog("log1");

  logoBurst_ = ParticleSystem::create(kBurstFile);
  logoBurst_->setPosition(kBurstPosition);
  addChild(logoBurst_, kBurstZ);
  logoBurst_->stopSystem();

  logo_ = SceneDocuments::createNode(kLogoFile);
  logoTimeline_ = SceneDocuments::runTimelinePaused(logo_, kLogoFile);
  logo_->setPosition(480, 320);
  logo_->setAnchorPoint({0.5f, 0.5f});
  addChild(logo_, 0);

  Promotion::instance()->callForLinks();

  logo_->runAction(Sequence::create({DelayTime::create(kDocumentSeconds), CallFunc::create([this] {
                                       // loadNextScene is public: if it was called before the five
                                       // seconds were up, this timer leaves the client and the
                                       // scene change alone.
                                       if (leaving_) return;
                                       HttpClient::destroyInstance();
                                       loadNextScene();
                                     })}));
  return true;
}

void Splash::resetPromotionState() {
  // One commit for all nine rather than nine, each a disk sync.
  SettingsStore& store = SettingsStore::shared();
  store.transaction([&store] {
    // The reset value is the word "NULL", not an empty string, so a test for a path that was set
    // has to compare with that word.
    store.setString(keys::kRulesMetaResponce, "NULL");
    store.setString(keys::kRulesExitMetaResponce, "NULL");
    store.setString(keys::kExitImagePath, "NULL");
    store.setString(keys::kAdImagePath, "NULL");
    store.setString(keys::kNewImagePath, "NULL");
    store.setBool(keys::kLaodingImages, true);
    store.setBool(keys::kDownloadAdImageComplete, false);
    store.setBool(keys::kDownloadExitImageComplete, false);
    store.setBool(keys::kDownloadThumbImageComplete, false);
  });
}

void Splash::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  logoTimeline_->play(kLogoAnimation, false);
  runAction(Sequence::create({DelayTime::create(kBurstAfterSeconds), CallFunc::create([this] {
                                logoBurst_->resetSystem();
                                playEffect(kPublisherSound);
                              }),
                              DelayTime::create(kLogoTailSeconds)}));
}

void Splash::loadNextScene() {
  if (leaving_) return;
  gameLog("load next scene crash");
  // Set before the one-second wait, so a second call during that second returns at the test above.
  leaving_ = true;
  runAction(Sequence::create({DelayTime::create(kLeaveSeconds), CallFunc::create([this] {
                                // The listeners go before the main menu is built; the other way
                                // round, those it registers while being created would be removed
                                // too.
                                EventDispatcher::instance().removeAllEventListeners();
                                runScene(MainMenu::createScene());
                              })}));
}
