// TextureCache: textures keyed by resolved path, shared by every sprite that shows them, over a
// cache of decoded pictures (PictureCache) that outlives clearing the textures.
//
// A picture is checked by its header first: a file that is not a PNG, or that claims more than
// kMaxPictureSide on a side, is refused before anything is decoded. Decoding then runs on worker
// threads, so a screen's pictures decode in parallel while the screen is being built; the
// texture has its header's size at once and its pixels when a painter first needs them. A
// missing picture or one that cannot be decoded is reported (strict mode) and yields null, or,
// when decoding fails on a worker, an empty texture, reported in the next frame. Sprites of
// either show an empty placeholder. See docs/rendering.md.
#pragma once

#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/file_stamp.h"
#include "engine/platform/png_decoder.h"
#include "engine/scene/picture_cache.h"

namespace engine {

class Texture;
class WorkerPool;

class TextureCache {
 public:
  // Decoded pictures kept for reuse by default. The two screens of a change of scene hold up to
  // 28 MiB of pictures anyway; older ones are kept only within this budget, so a whole
  // play-through peaks well under 64 MiB. See docs/rendering.md, "Memory".
  static constexpr std::size_t kDefaultPictureBudget = 16u << 20;

  static TextureCache& instance();
  TextureCache();
  ~TextureCache();

  // The texture of a picture path (resolved through the search paths), or null when missing
  // or undecodable.
  Texture* addImage(const std::string& path);
  // Forgets every texture; sprites that hold one keep it alive until they go. Decoded pictures
  // stay kept for the next addImage of the same unchanged file.
  void removeAllTextures();
  // Forgets textures nothing else holds.
  void removeUnusedTextures();
  // Keeps pixels known to be those of the file at fullPath as stamped (a screen capture just
  // written), so the next addImage of it is served without decoding the file.
  void keepPicture(const std::string& fullPath, const FileStamp& stamp,
                   std::shared_ptr<const Picture> picture);
  std::size_t size() const { return textures_.size(); }

  // Engine settings ---------------------------------------------------------------------------
  // Pixel bytes of decoded pictures kept beneath the textures; 0 keeps none.
  void setPictureBudget(std::size_t bytes) { pictures_.setBudget(bytes); }
  const PictureCache& pictures() const { return pictures_; }
  // Threads decoding pictures; 0 decodes on the main thread inside addImage. The default is
  // one less than the machine's cores, between 1 and 4.
  void setDecodeThreads(int threads);
  int decodeThreads() const { return decodeThreads_; }

  // Waits for every decode in progress; their results are handled when the main-thread queue
  // is next drained.
  void finishDecoding();
  // Forgets the kept pictures too, and any decode in progress (the game has ended).
  void forgetPictures();

 private:
  Texture* decode(const std::string& path, const std::string& fullPath, const FileStamp& stamp);
  void decoded(const std::string& path, const std::string& fullPath, const FileStamp& stamp,
               unsigned generation, const DecodedPicture& result);

  std::map<std::string, Ref<Texture>> textures_;
  PictureCache pictures_{kDefaultPictureBudget};
  int decodeThreads_;
  std::unique_ptr<WorkerPool> workers_;  // made at the first decode
  unsigned generation_ = 0;              // bumped by forgetPictures: late results are not kept
};

}  // namespace engine
