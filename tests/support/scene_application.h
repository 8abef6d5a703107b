// SceneApplication: an application that only sets up the view and the asset search paths and
// runs one scene made by the test, so a test can drive a single screen without the start chain:
//   HeadlessHost& game = startHost(SceneApplication::factory([] { return MyScreen::createScene();
//   }));
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/application.h"
#include "engine/scene/scene.h"

class SceneApplication : public engine::Application {
 public:
  using SceneMaker = std::function<engine::Scene*()>;
  explicit SceneApplication(SceneMaker makeScene) : makeScene_(std::move(makeScene)) {}
  static engine::ApplicationFactory factory(SceneMaker makeScene);

  void initGLContextAttrs() override {}
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  SceneMaker makeScene_;
};
