/*
 * Builds the first scene around a Policy layer. init() empties the texture cache and stores the
 * defaults; the move to the next scene waits until the entrance transition has finished.
 */
#include "app/policy.h"

#include "app/start_chain.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/texture_cache.h"
#include "scenes/scene_factory.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

Scene* Policy::createScene() {
  return sceneWithLayer(Scene::create(), Policy::create());
}

Policy* Policy::create() {
  return createInitialised<Policy>();
}

bool Policy::init() {
  if (!Layer::init()) return false;
  TextureCache::instance().removeAllTextures();
  // One commit for all ten: on a relaunch most of them are unchanged and cost nothing.
  SettingsStore& store = SettingsStore::shared();
  // These overwrite what the last run stored: a kSoundState left false is true again after a
  // relaunch.
  store.transaction([&store] {
    store.setBool(keys::kScaleY, false);
    store.setInt(keys::kAdData, 0);
    store.setBool(keys::kSoundState, true);
    store.setBool(keys::kEffectState, true);
    store.setBool(keys::kFirstStart, true);
    store.setBool(keys::kTouchState, true);
    store.setBool(keys::kBannerAllowed, false);
    store.setInt(keys::kUseCase, 2);
    store.setInt(keys::kLoad, 5);
    store.setInt(keys::kShow, 1);
  });
  return true;
}

void Policy::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  // The next scene is built inside the callback, so createSceneAfterPolicy() is not called until
  // the 0.4 s have passed.
  runAction(Sequence::create(
      {DelayTime::create(0.4), CallFunc::create([this] { runScene(createSceneAfterPolicy()); })}));
}
