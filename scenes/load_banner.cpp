#include "scenes/load_banner.h"

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "promo/banner_scale.h"
#include "promo/ndk_helper.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

loadBanner::loadBanner() = default;

loadBanner::~loadBanner() {
  bannerLayer_.reset();
}

Dictionary* loadBanner::adRequestParams() {
  Dictionary* params = Dictionary::create();
  params->set("bundleid", String::create("loadADMob"));
  return params;
}

void loadBanner::setSceneScale(Layer* layer) {
  SettingsStore& store = SettingsStore::shared();
  const int screenHeight = deviceSceneHeight();
  const int storedHeight = store.getInt(keys::kAdData, 0);
  bool heightKnown = store.getBool(keys::kScaleY, false);
  if (heightKnown && !isPossibleBannerHeight(storedHeight, screenHeight)) {
    // The window shrank since the report: treated as no banner known, as the bridge treats a
    // report of such a height.
    log("BANNER: stored height %d does not fit a screen %d pixels high; no banner known",
        storedHeight, screenHeight);
    heightKnown = false;
  }
  const bool allowed = store.getBool(keys::kBannerAllowed, false);
  if (heightKnown) {
    SendMessageWithParams("showAd", nullptr);
    const float bannerHeight = static_cast<float>(storedHeight);
    gameLog("ad size form java %f", bannerHeight);
    gameLog("device scene height %d", screenHeight);
    const float scale = sceneScaleForBanner(bannerHeight, screenHeight);
    gameLog("scale of scene %f", scale);
    if (layer) {
      layer->setAnchorPoint({0, 0});
      layer->setScaleY(scale);
    }
  } else if (allowed) {
    bannerLayer_ = layer;
    setScale();
  }
}

void loadBanner::setScale() {
  SendMessageWithParams("loadAdMobBanner", adRequestParams());
  // The reply goes to a screen layer; every caller passes a screen of this chain, and the
  // callback must be one of its members.
  auto* target = dynamic_cast<loadBanner*>(bannerLayer_.get());
  NDKHelper::RemoveSelectorsInGroup("bannerSel");
  NDKHelper::AddSelector("bannerSel", "returnFromBanner", &loadBanner::returnFromBanner,
                         target ? target : this);
}

void loadBanner::loadBannerAd(Layer* layer) {
  if (!SettingsStore::shared().getBool(keys::kScaleY, false)) {
    bannerLayer_ = layer;
    setScale();
  } else {
    setSceneScale(layer);
  }
}

void loadBanner::stretchBack(Layer* layer) {
  if (layer) layer->setScaleY(1.0f);
}

void loadBanner::returnFromBanner(Node* /*sender*/, void* /*data*/) {}
