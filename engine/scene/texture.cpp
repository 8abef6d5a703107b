/*
 * Holds a picture's pixels through three states: being decoded, at hand, or released after an
 * upload. The const accessor picture() moves the first and last to the second on demand, so the
 * state is mutable, and surface() and releasePixels() both go through it. Width and height are
 * fixed at construction.
 */
#include "engine/scene/texture.h"

#include <SDL.h>

#include <chrono>

#include "engine/core/log.h"

namespace engine {

Texture::Texture(std::shared_ptr<const Picture> picture, std::string path)
    : picture_(std::move(picture)),
      path_(std::move(path)),
      width_(picture_ ? picture_->width : 0),
      height_(picture_ ? picture_->height : 0) {}

Texture::Texture(PendingPicture pending, PictureSize size, std::string path)
    : pending_(std::move(pending)),
      path_(std::move(path)),
      width_(size.width),
      height_(size.height) {}

Texture::~Texture() {
  SDL_FreeSurface(surface_);
}

const Picture* Texture::picture() const {
  if (pending_.result.valid()) {
    picture_ = pending_.result.get().picture;
    // Leaves the future invalid, so later calls skip the wait and return the stored picture.
    pending_ = {};
  }
  if (released_) {
    // Cleared before decoding, so a failure is logged once and later calls return null without
    // reading the file again.
    released_ = false;
    DecodedPicture again = decodePngFile(path_);
    const Picture* pixels = again.picture.get();
    if (pixels && pixels->width == width_ && pixels->height == height_) {
      picture_ = std::move(again.picture);
    } else {
      log("TEXTURE: %s cannot be decoded again: %s", path_.c_str(),
          pixels ? "its size changed" : again.error.c_str());
    }
  }
  return picture_.get();
}

bool Texture::pixelsReady() const {
  if (pending_.result.valid()) {
    // A zero timeout only polls, so this never blocks.
    return pending_.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  return !released_;
}

void Texture::releasePixels() {
  if (!picture() || released_) return;
  // The surface points into the picture's pixels, so it has to go before them.
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  picture_.reset();
  released_ = true;
}

SDL_Surface* Texture::surface() const {
  const Picture* pixels = picture();
  if (!surface_ && pixels) {
    // SDL only reads the pixels (uploads, copies); the picture outlives the surface.
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels->pixels.data()), pixels->width, pixels->height, 32,
        static_cast<int>(pixels->pitch()), SDL_PIXELFORMAT_RGBA32);
  }
  return surface_;
}

}  // namespace engine
