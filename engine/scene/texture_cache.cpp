#include "engine/scene/texture_cache.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "engine/core/large_allocations.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/strict_mode.h"
#include "engine/core/worker_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/renderer.h"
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
  if (Texture* kept = kept_.find(full, *stamp)) {
    textures_.emplace(full, kept);
    return kept;
  }
  Texture* texture = decode(path, full);
  if (!texture) return nullptr;
  textures_.emplace(full, texture);
  kept_.keep(full, *stamp, texture);
  texture->release();  // made with one reference: the table's (and the kept one's) hold it now
  return texture;
}

// A new texture (one reference, the caller's) of the picture at fullPath, decoding on a worker
// when there are any; null (reported) when its header already shows it cannot be decoded.
Texture* TextureCache::decode(const std::string& path, const std::string& fullPath) {
  std::string error = "the file cannot be read";
  const std::optional<std::string> head = readHead(fullPath, kPngHeaderBytes);
  const std::optional<PictureSize> size = head ? readPngSize(*head, error) : std::nullopt;
  if (!size) {
    failed(path, fullPath, generation_, error);
    return nullptr;
  }
  if (decodeThreads_ == 0) {
    const DecodedPicture result = decodePngFile(fullPath);
    if (!result.picture) failed(path, fullPath, generation_, result.error);
    return result.picture ? new Texture(result.picture, fullPath) : nullptr;
  }
  if (!workers_) workers_ = std::make_unique<WorkerPool>(decodeThreads_);
  auto promise = std::make_shared<std::promise<DecodedPicture>>();
  Texture::PendingPicture pending{promise->get_future().share(), std::make_shared<char>()};
  workers_->post([promise, path, fullPath, generation = generation_,
                  wanted = std::weak_ptr<const void>(pending.wanted)] {
    // A texture gone before its picture was decoded (let go by every screen and by the kept
    // ones) leaves nothing to wait for it; skipping it keeps a lagging decoder from decoding
    // pixels nobody will show.
    const bool needed = !wanted.expired();
    DecodedPicture result = needed ? decodePngFile(fullPath) : DecodedPicture{};
    if (needed && !result.picture) {
      // Posted before the promise is kept, so whoever has waited for it finds the report queued.
      MainThreadQueue::instance().post(
          [=] { TextureCache::instance().failed(path, fullPath, generation, result.error); });
    }
    promise->set_value(std::move(result));
  });
  return new Texture(std::move(pending), *size, fullPath);
}

void TextureCache::failed(const std::string& path, const std::string& fullPath, unsigned generation,
                          const std::string& error) {
  if (generation != generation_) return;  // a game that has ended
  StrictMode::reportUndecodable(MissKind::Picture, path, error);
  // A later request reads the file again rather than serving the empty texture.
  if (auto it = textures_.find(fullPath); it != textures_.end() && !it->second->picture()) {
    textures_.erase(it);
  }
  kept_.erase(fullPath);
}

std::size_t TextureCache::textureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [path, texture] : textures_) {
    bytes += std::size_t(texture->width()) * std::size_t(texture->height()) * 4;
  }
  return bytes;
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [this](const auto& entry) {
    // Held by the table, and by the kept ones if kept, and by nothing else.
    const int others = kept_.contains(entry.first) ? 2 : 1;
    return entry.second->referenceCount() == others;
  });
}

void TextureCache::keepPicture(const std::string& fullPath, const FileStamp& stamp,
                               std::shared_ptr<const Picture> picture) {
  Texture* texture = new Texture(std::move(picture), fullPath);
  kept_.keep(fullPath, stamp, texture);
  texture->release();
}

void TextureCache::setDecodeThreads(int threads) {
  finishDecoding();
  workers_.reset();
  decodeThreads_ = std::max(threads, 0);
}

void TextureCache::finishDecoding() {
  if (workers_) workers_->waitUntilIdle();
}

void TextureCache::finishDecoding(std::chrono::nanoseconds limit) {
  if (workers_) workers_->waitUntilIdleFor(limit);
}

void TextureCache::uploadAhead(Renderer& renderer) {
  std::size_t bytes = 0;
  for (auto it = textures_.begin(); it != textures_.end() && bytes < kUploadAheadBytesPerFrame;
       ++it) {
    bytes += renderer.uploadAhead(*it->second);
  }
}

void TextureCache::forgetPictures() {
  finishDecoding();
  kept_.clear();
  ++generation_;
}

}  // namespace engine
