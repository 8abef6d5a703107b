// Texture: a decoded picture and, once a renderer has used it, the renderer's copy. A texture
// may be made while its picture is still being decoded on a worker thread: its size is known
// from the file's header at once, and whoever needs the pixels (a painter uploading them) waits.
// A painter that keeps a full copy of the pixels (SDL's texture, a GL texture) lets the decoded
// ones go, so a picture is held once; should pixels be needed again (another painter, a lost GL
// context) they are decoded from the file again.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/png_decoder.h"

struct SDL_Surface;

namespace engine {

// A painter's copy of a texture (an SDL texture, a GL texture name), tagged with the painter
// that made it: another painter, or the same one after its GL context was lost, makes its own.
struct TextureUpload {
  explicit TextureUpload(std::weak_ptr<void> painter) : owner(std::move(painter)) {}
  virtual ~TextureUpload() = default;
  TextureUpload(const TextureUpload&) = delete;
  TextureUpload& operator=(const TextureUpload&) = delete;
  bool madeBy(const std::shared_ptr<void>& painter) const { return owner.lock() == painter; }

  std::weak_ptr<void> owner;
};

class Texture : public Object {
 public:
  // A picture being decoded: its result, and what tells the decoder the picture is still
  // wanted (a decode that has not started when its texture goes is skipped).
  struct PendingPicture {
    std::shared_future<DecodedPicture> result;
    std::shared_ptr<const void> wanted;
  };

  Texture(std::shared_ptr<const Picture> picture, std::string path);
  // A picture being decoded, of the size its header claims.
  Texture(PendingPicture pending, PictureSize size, std::string path);
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }
  // The pixels, once decoded (waits for a decode in progress); null when decoding failed.
  const Picture* picture() const;
  // The pixels as an SDL surface sharing them, for SDL painters; null when decoding failed.
  SDL_Surface* surface() const;
  // Whether the pixels have been decoded and are at hand: picture() would not wait.
  bool pixelsReady() const;
  // The painter now holds its own copy: the decoded pixels go, to be decoded from the file again
  // when next asked for.
  void releasePixels();

  // Renderer-side copy, made and owned by whichever renderer draws the texture.
  std::shared_ptr<TextureUpload>& backend() { return backend_; }

 private:
  mutable PendingPicture pending_;
  mutable std::shared_ptr<const Picture> picture_;
  mutable bool released_ = false;  // picture_ was let go after an upload
  mutable SDL_Surface* surface_ = nullptr;
  std::string path_;
  int width_;
  int height_;
  std::shared_ptr<TextureUpload> backend_;
};

}  // namespace engine
