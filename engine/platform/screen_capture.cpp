/*
 * Defers a capture twice: a post-draw task writes the picture, and a main-thread post reports the
 * result.
 */
#include "engine/platform/screen_capture.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/renderer.h"
#include "engine/scene/director.h"

namespace engine {

void captureScreen(CaptureDone done, const std::string& fileName) {
  assert(!fileName.empty() && "capture without a file name");
  std::string path = FileUtils::instance().writablePath() + fileName;
  Director::instance().addPostDrawTask([done = std::move(done), path = std::move(path)]() {
    Renderer* renderer = Director::instance().getRenderer();
    if (!renderer) log("CAPTURE: no renderer to capture %s", path.c_str());
    // A null renderer short-circuits to false, so done still hears of the failure.
    const bool saved = renderer && renderer->saveFrame(path);
    if (!saved) log("CAPTURE: failed to write %s", path.c_str());
    // The post runs after this task, so it takes its own copies of done, path and saved.
    MainThreadQueue::instance().post([done, path, saved] {
      if (done) done(saved, path);
    });
  });
}

}  // namespace engine
