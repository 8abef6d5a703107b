/*
 * Starts an application made by a factory, and resets the engine's state when a game ends or its
 * start is refused.
 */
#include "hosts/common/game_session.h"

#include "engine/core/log.h"
#include "engine/scene/engine_state.h"

using namespace engine;

std::unique_ptr<Application> launchApplication(const ApplicationFactory& factory,
                                               const char* logTag) {
  // Calling an empty std::function would throw, so an empty factory counts as one that made
  // nothing.
  std::unique_ptr<Application> application = factory ? factory() : nullptr;
  if (!application) {
    log("%s: the application factory made nothing", logTag);
    return nullptr;
  }
  application->initGLContextAttrs();
  if (!application->applicationDidFinishLaunching()) {
    log("%s: the application did not finish launching", logTag);
    // Clears what the refused start left in the engine while the application object still exists;
    // it is destroyed on return.
    endGame();
    return nullptr;
  }
  return application;
}

void endGame() {
  resetEngineState();
}
