/*
 * Sets the demonstration up on the director: launch makes sure there is a view, sets the frame
 * interval and the design size, registers the asset folders, and only then runs the garden scene,
 * whose pictures are asked for by bare names such as "frame.png".
 */
#include "demo/demo_application.h"

#include <memory>

#include "demo/demo_garden_layer.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/view.h"

using namespace engine;

void DemoApplication::initGLContextAttrs() {
  View::setContextAttributes({});
}

bool DemoApplication::applicationDidFinishLaunching() {
  Director& director = Director::instance();
  // A view that was set before launch is kept.
  if (!director.getView()) director.setView(std::make_unique<View>("demo"));
  director.setAnimationInterval(1.0 / 30);
  // The screens place their pictures in this space, so {480, 320} is its centre.
  director.getView()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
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

std::unique_ptr<engine::Application> createDemoApplication() {
  return std::make_unique<DemoApplication>();
}

// The steps find nodes by the names the screens give them, so renaming "music", "next" or "home"
// there breaks the script. The first expected value, false, needs demoMusic to start out true, its
// default.
const char* demoPlayScript() {
  return R"(# The demonstration: about a minute on the garden and the picture screen.
expect scene DemoGardenLayer
wait 5
tap @music
expect setting demoMusic false
wait 5
tap @music
expect setting demoMusic true
wait 10
tap @next
expect scene DemoPictureLayer
expect visible @home
wait 10
key back
expect scene DemoGardenLayer
wait 10
drag 200 320 760 320
tap @next
expect scene DemoPictureLayer
wait 5
tap @home
expect scene DemoGardenLayer
wait 10
)";
}
