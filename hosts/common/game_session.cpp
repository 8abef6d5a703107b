#include "hosts/common/game_session.h"

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/texture_cache.h"

using namespace engine;

std::unique_ptr<Application> launchApplication(const ApplicationFactory& factory,
                                               const char* logTag) {
  std::unique_ptr<Application> application = factory ? factory() : nullptr;
  if (!application) {
    log("%s: the application factory made nothing", logTag);
    return nullptr;
  }
  application->initGLContextAttrs();
  if (!application->applicationDidFinishLaunching()) {
    log("%s: the application did not finish launching", logTag);
    endGame();
    return nullptr;
  }
  return application;
}

void endGame() {
  Director::instance().reset();
  EventDispatcher& input = EventDispatcher::instance();
  input.removeAllEventListeners();
  input.dispatchQueued(true);  // forgets queued input and a touch in progress
  TextureCache::instance().removeAllTextures();
  TextureCache::instance().forgetPictures();
}
