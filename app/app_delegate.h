// AppDelegate: the application object the host creates. Its start callback sets up the view,
// the frame rate, the design resolution and the asset search paths, then runs the first-start
// scene; going to the background and back only stops and restarts the frame loop.
#pragma once

#include "engine/platform/application.h"

class AppDelegate : public engine::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
