#include "engine/scene/engine_state.h"

#include "engine/core/main_thread_queue.h"
#include "engine/core/release_pool.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/http_client.h"
#include "engine/platform/screen_capture.h"
#include "engine/scene/director.h"
#include "engine/scene/texture_cache.h"

namespace engine {

void resetEngineState() {
  Director::instance().reset();
  HttpClient::destroyInstance();  // no answer reaches a game that has ended
  EventDispatcher& input = EventDispatcher::instance();
  input.removeAllEventListeners();
  input.dispatchQueued(true);  // forgets queued input and a touch in progress
  input.setAccelerometerEnabled(false);
  // Captures being written finish, and their completions run, in the game that took them.
  finishScreenCaptures();
  MainThreadQueue::instance().drain();
  // Decodes in progress finish first; their results, queued, are dropped by the drain.
  TextureCache::instance().forgetPictures();
  MainThreadQueue::instance().drain();
  TextureCache::instance().removeAllTextures();
  ReleasePool::instance().drain();
}

}  // namespace engine
