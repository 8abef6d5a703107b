/*
 * Start-up goes in a fixed order: old temporary files are swept before any scene exists, the view
 * is in place before its design resolution is set, and the search paths are added before the first
 * scene is built and run.
 */
#include "app/app_delegate.h"

#include <memory>

#include "app/leftover_files.h"
#include "app/policy.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/view.h"
#include "stations/station_registry.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

void AppDelegate::initGLContextAttrs() {
  View::setContextAttributes({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
  sweepLeftoverTemporaryFiles(FileUtils::instance().writablePath());
  installStationNavigation(stationTable());
  Director& director = Director::instance();
  // A view already set on the director is kept; otherwise one is made here, because the design
  // resolution below is set through getView().
  if (!director.getView()) director.setView(std::make_unique<View>("thisGame"));
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 30);
  director.getView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
  for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"}) {
    FileUtils::instance().addSearchPath(path);
  }
  Scene* scene = Policy::createScene();
  // Reset on every launch, separately from the defaults that Policy::init() writes during
  // createScene().
  SettingsStore::shared().setBool(keys::kIsAdLoaded, false);
  director.runWithScene(scene);
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
  Director::instance().startAnimation();
}
