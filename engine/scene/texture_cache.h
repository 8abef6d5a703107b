// TextureCache: textures keyed by resolved path, shared by every sprite that shows them, over the
// textures kept beneath it (KeptTextures), with their decoded pixels or their painter's upload,
// which outlive clearing the table: a screen coming back finds its pictures decoded and
// uploaded, as far as the budget holds them.
//
// A picture is checked by its header first: a file that is not a PNG, or that claims more than
// kMaxPictureSide on a side, is refused before anything is decoded. Decoding then runs on worker
// threads, so a screen's pictures decode in parallel while the screen is being built; the
// texture has its header's size at once and its pixels when a painter first needs them. A
// missing picture or one that cannot be decoded is reported (strict mode) and yields null, or,
// when decoding fails on a worker, an empty texture, reported in the next frame. Sprites of
// either show an empty placeholder. See docs/rendering.md.
#pragma once

#include <chrono>
#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/file_stamp.h"
#include "engine/platform/png_decoder.h"
#include "engine/scene/kept_textures.h"

namespace engine {

class Renderer;
class Texture;
class WorkerPool;

class TextureCache {
 public:
  // Pixel bytes kept for reuse by default: about the pictures of the largest screen (the cake
  // station asks for 22 MiB), so a screen's pictures survive the next change of scene, and the
  // two screens of a change with what is kept stay within a play-through's 64 MiB. See
  // docs/rendering.md, "Memory".
  static constexpr std::size_t kDefaultPictureBudget = 24u << 20;

  static TextureCache& instance();
  TextureCache();
  ~TextureCache();

  // The texture of a picture path (resolved through the search paths), or null when missing
  // or undecodable.
  Texture* addImage(const std::string& path);
  // Forgets every texture of the table; sprites that hold one keep it alive until they go.
  // Textures stay kept beneath it, within the budget, for the next addImage of the same unchanged
  // file.
  void removeAllTextures();
  // Forgets textures nothing else holds.
  void removeUnusedTextures();
  // Keeps pixels known to be those of the file at fullPath as stamped (a screen capture just
  // written) as a kept texture, so the next addImage of it is served without decoding the file.
  void keepPicture(const std::string& fullPath, const FileStamp& stamp,
                   std::shared_ptr<const Picture> picture);
  std::size_t size() const { return textures_.size(); }
  // Pixel bytes of the textures asked for since the cache was last cleared: the pictures of the
  // screen built then (decoded or not yet).
  std::size_t textureBytes() const;

  // Engine settings ---------------------------------------------------------------------------
  // Pixel bytes of the textures kept beneath the table; 0 keeps none.
  void setPictureBudget(std::size_t bytes) { kept_.setBudget(bytes); }
  const KeptTextures& kept() const { return kept_; }
  // Lets go of kept textures that no screen shows any more while over budget; the frame loop
  // calls it once a frame, after a screen that was replaced has gone.
  void trimKept() { kept_.trim(); }
  // Threads decoding pictures; 0 decodes on the main thread inside addImage. The default is
  // one less than the machine's cores, between 1 and 4.
  void setDecodeThreads(int threads);
  int decodeThreads() const { return decodeThreads_; }

  // Waits for every decode in progress; their results are handled when the main-thread queue
  // is next drained.
  void finishDecoding();
  // The same, giving up after `limit`.
  void finishDecoding(std::chrono::nanoseconds limit);
  // Hands the renderer, for uploading ahead of the frame that first shows them, the decoded
  // pictures of the table it has not uploaded yet, up to kUploadAheadBytesPerFrame of pixels. The
  // frame loop calls it after each frame drawn: the pictures of a screen being built go up
  // during the fade that hides the change, a few a frame.
  void uploadAhead(Renderer& renderer);
  static constexpr std::size_t kUploadAheadBytesPerFrame = 4u << 20;
  // Forgets the kept textures too, and any decode in progress (the game has ended).
  void forgetPictures();

 private:
  Texture* decode(const std::string& path, const std::string& fullPath);
  void failed(const std::string& path, const std::string& fullPath, unsigned generation,
              const std::string& error);

  std::map<std::string, Ref<Texture>> textures_;
  KeptTextures kept_{kDefaultPictureBudget};
  int decodeThreads_;
  std::unique_ptr<WorkerPool> workers_;  // made at the first decode
  unsigned generation_ = 0;              // bumped by forgetPictures: late results are not kept
};

}  // namespace engine
