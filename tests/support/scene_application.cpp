/*
 * Runs one scene made by the test as a whole application. Launching installs the station table,
 * sets the view's design size and adds the search paths before it calls the scene maker, because a
 * scene may need them while it is being built.
 */
#include "support/scene_application.h"

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/view.h"
#include "stations/station_registry.h"

using namespace engine;

ApplicationFactory SceneApplication::factory(SceneMaker makeScene) {
  // The maker is copied into the lambda, so the factory does not depend on its caller's variable.
  return [makeScene] { return std::make_unique<SceneApplication>(makeScene); };
}

bool SceneApplication::applicationDidFinishLaunching() {
  installStationNavigation(stationTable());
  Director& director = Director::instance();
  director.setAnimationInterval(1.0 / 30);
  director.getView()->setDesignResolutionSize(960, 640);
  for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"}) {
    FileUtils::instance().addSearchPath(path);
  }
  director.runWithScene(makeScene_());
  return true;
}

void SceneApplication::applicationDidEnterBackground() {
  Director::instance().stopAnimation();
}

void SceneApplication::applicationWillEnterForeground() {
  Director::instance().startAnimation();
}
