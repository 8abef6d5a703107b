#include "engine/scene/texture_cache.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "engine/core/large_allocations.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/strict_mode.h"
#include "engine/core/worker_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/texture.h"

namespace engine {
namespace {

constexpr int kMostDecodeThreads = 4;

int defaultDecodeThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMostDecodeThreads);
}

// The first bytes of the file, up to `count`; empty when it cannot be opened.
std::optional<std::string> readHead(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// Runs on a worker: reads the whole file and decodes it.
DecodedPicture decodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  std::string file(size > 0 ? std::size_t(size) : 0, '\0');
  if (size < 0 || !in.seekg(0) || !in.read(file.data(), size)) {
    return {nullptr, "the file cannot be read"};
  }
  return decodePng(file);
}

}  // namespace

TextureCache& TextureCache::instance() {
  // Made first, so the queue outlives the cache's workers, whose last jobs post to it.
  MainThreadQueue::instance();
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() : decodeThreads_(defaultDecodeThreads()) {
  // So pixels of pictures let go return to the system rather than stay in malloc's heaps.
  mapLargeAllocationsApart();
}

TextureCache::~TextureCache() = default;

Texture* TextureCache::addImage(const std::string& path) {
  const std::string full = FileUtils::instance().fullPathFor(path);
  const std::optional<FileStamp> stamp = full.empty() ? std::nullopt : fileStamp(full);
  if (!stamp) {
    StrictMode::reportMissing(MissKind::Picture, path);
    return nullptr;
  }
  if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
  std::shared_ptr<const Picture> kept = pictures_.find(full, *stamp);
  Texture* texture = kept ? new Texture(std::move(kept), full) : decode(path, full, *stamp);
  if (!texture) return nullptr;
  textures_.emplace(full, texture);
  texture->release();  // the cache's Ref holds it now
  return texture;
}

Texture* TextureCache::decode(const std::string& path, const std::string& fullPath,
                              const FileStamp& stamp) {
  std::string error = "the file cannot be read";
  const std::optional<std::string> head = readHead(fullPath, kPngHeaderBytes);
  const std::optional<PictureSize> size = head ? readPngSize(*head, error) : std::nullopt;
  if (!size) {
    decoded(path, fullPath, stamp, generation_, {nullptr, error});
    return nullptr;
  }
  if (decodeThreads_ == 0) {
    const DecodedPicture result = decodeFile(fullPath);
    decoded(path, fullPath, stamp, generation_, result);
    return result.picture ? new Texture(result.picture, fullPath) : nullptr;
  }
  if (!workers_) workers_ = std::make_unique<WorkerPool>(decodeThreads_);
  auto promise = std::make_shared<std::promise<DecodedPicture>>();
  Texture::PendingPicture pending{promise->get_future().share(), std::make_shared<char>()};
  const std::size_t bytes = std::size_t(size->width) * std::size_t(size->height) * 4;
  pictures_.reserve(bytes);
  workers_->post([promise, path, fullPath, stamp, bytes, generation = generation_,
                  wanted = std::weak_ptr<const void>(pending.wanted)] {
    // A screen left before its pictures were decoded leaves nothing to wait for them; skipping
    // them keeps a lagging decoder from queueing up pixels nobody will show.
    const bool needed = !wanted.expired();
    DecodedPicture result = needed ? decodeFile(fullPath) : DecodedPicture{};
    // Posted before the promise is kept, so whoever has waited for it finds the result queued.
    MainThreadQueue::instance().post([=] {
      TextureCache& cache = TextureCache::instance();
      if (generation == cache.generation_) cache.pictures_.unreserve(bytes);
      if (needed) cache.decoded(path, fullPath, stamp, generation, result);
    });
    promise->set_value(std::move(result));
  });
  return new Texture(std::move(pending), *size, fullPath);
}

void TextureCache::decoded(const std::string& path, const std::string& fullPath,
                           const FileStamp& stamp, unsigned generation,
                           const DecodedPicture& result) {
  if (result.picture) {
    if (generation == generation_) pictures_.keep(fullPath, stamp, result.picture);
    return;
  }
  StrictMode::reportUndecodable(MissKind::Picture, path, result.error);
  // A later request reads the file again rather than serving the empty texture.
  if (auto it = textures_.find(fullPath); it != textures_.end() && !it->second->picture()) {
    textures_.erase(it);
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::keepPicture(const std::string& fullPath, const FileStamp& stamp,
                               std::shared_ptr<const Picture> picture) {
  pictures_.keep(fullPath, stamp, std::move(picture));
}

void TextureCache::setDecodeThreads(int threads) {
  finishDecoding();
  workers_.reset();
  decodeThreads_ = std::max(threads, 0);
}

void TextureCache::finishDecoding() {
  if (workers_) workers_->waitUntilIdle();
}

void TextureCache::forgetPictures() {
  finishDecoding();
  pictures_.clear();
  ++generation_;
}

}  // namespace engine
