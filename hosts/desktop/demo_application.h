// DemoApplication: a small application of our own that hosts run until the game is wired in.
// It shows what the engine pack does on two screens: the garden (a moving picture, a sound
// switch kept in the settings, a next button) and the picture screen (a home button; the back
// key returns too).
#pragma once

#include "engine/platform/application.h"

class DemoApplication : public engine::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
