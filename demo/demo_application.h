// DemoApplication: a small application of our own (`mirabloom --demo`), the engine's smallest
// end-to-end example. Two screens: the garden (a moving picture, a sound switch kept in the
// settings, a next button) and the picture screen (a home button; the back key returns too).
#pragma once

#include <memory>

#include "engine/platform/application.h"

class DemoApplication : public engine::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

std::unique_ptr<engine::Application> createDemoApplication();
// About a minute of virtual play through the demonstration: the headless run's built-in script
// with --demo.
const char* demoPlayScript();
