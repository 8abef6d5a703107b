#include "engine/platform/screen_capture.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/platform/file_stamp.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/picture.h"
#include "engine/platform/png_file.h"
#include "engine/platform/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/texture_cache.h"

namespace engine {
namespace {

// One thread, so captures of one path land in the order they were taken.
WorkerPool& captureWriter() {
  MainThreadQueue::instance();  // made first: it outlives the writer, whose jobs post to it
  static WorkerPool writer(1);
  return writer;
}

// Completions wait here, on the main thread, while their file is written: they hold weak
// references to the game's objects, which only the main thread may copy or let go. The writer
// handles only the number.
std::map<std::uint64_t, CaptureDone>& waitingForTheirFile() {
  static std::map<std::uint64_t, CaptureDone> waiting;
  return waiting;
}

std::uint64_t waitForTheFile(CaptureDone done) {
  static std::uint64_t last = 0;
  waitingForTheirFile().emplace(++last, std::move(done));
  return last;
}

CaptureDone takeWaiting(std::uint64_t id) {
  auto waiting = waitingForTheirFile().extract(id);
  return waiting.empty() ? CaptureDone() : std::move(waiting.mapped());
}

void complete(const CaptureDone& done, const std::string& path, const std::string& error) {
  if (!error.empty()) {
    log("PNG: %s", error.c_str());
    log("CAPTURE: failed to write %s", path.c_str());
  }
  if (done) done(error.empty(), path);
}

}  // namespace

void captureScreen(CaptureDone done, const std::string& fileName) {
  assert(!fileName.empty() && "capture without a file name");
  std::string path = FileUtils::instance().writablePath() + fileName;
  Director::instance().addPostDrawTask([done = std::move(done), path = std::move(path)]() {
    Renderer* renderer = Director::instance().getRenderer();
    if (!renderer) log("CAPTURE: no renderer to capture %s", path.c_str());
    std::shared_ptr<const Picture> frame = renderer ? renderer->readFrame() : nullptr;
    if (!frame) {
      MainThreadQueue::instance().post([done, path] { complete(done, path, "no frame"); });
      return;
    }
    captureWriter().post([id = waitForTheFile(done), path, frame] {
      const std::string error = writePngFile(*frame, path);
      // Stamped here, before a later capture can replace the file.
      const std::optional<FileStamp> stamp = error.empty() ? fileStamp(path) : std::nullopt;
      MainThreadQueue::instance().post([id, path, frame, error, stamp] {
        if (stamp) TextureCache::instance().keepPicture(path, *stamp, frame);
        complete(takeWaiting(id), path, error);
      });
    });
  });
}

void finishScreenCaptures() {
  captureWriter().waitUntilIdle();
}

}  // namespace engine
