/*
 * Sets up the director for the demonstration and starts the garden scene, then stops and restarts
 * the frame loop as the application goes to the background and returns.
 */
#include "hosts/desktop/demo_application.h"

#include <memory>

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/view.h"
#include "hosts/desktop/demo_garden_layer.h"

using namespace engine;

void DemoApplication::initGLContextAttrs() {
  View::setContextAttributes({});
}

bool DemoApplication::applicationDidFinishLaunching() {
  Director& director = Director::instance();
  // A host may have installed its own view before launching; replacing it would lose the frame
  // size set there.
  if (!director.getView()) director.setView(std::make_unique<View>("demo"));
  director.setAnimationInterval(1.0 / 30);
  director.getView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
  // The search paths must be in place before the scene is created, because the garden asks for its
  // pictures by bare file name.
  for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"}) {
    FileUtils::instance().addSearchPath(path);
  }
  director.runWithScene(DemoGardenLayer::createScene());
  return true;
}

void DemoApplication::applicationDidEnterBackground() {
  Director::instance().stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
  Director::instance().startAnimation();
}
