// Engine unit-test fixture: every test starts with an empty director, dispatcher, queue and
// strict-mode record, and counts frames the way docs/frame-loop.md does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/main_thread_queue.h"
#include "engine/core/release_pool.h"
#include "engine/core/strict_mode.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/scene.h"

namespace engine {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEngine();
    StrictMode::setEnabled(true);
  }
  void TearDown() override { resetEngine(); }

  static void resetEngine() {
    resetEngineState();
    StrictMode::clearMisses();
  }

  // Runs a fresh scene at once (entered, entrance finished).
  static Scene* runScene() {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    return scene;
  }

  static void runFrames(int count) {
    for (int i = 0; i < count; ++i) Director::instance().mainLoop();
  }

  // The 1-based number of the frame in progress (inside callbacks) or of the next frame.
  static uint64_t currentFrame() { return Director::instance().getTotalFrames() + 1; }
};

}  // namespace engine
