// Texture: a decoded picture (RGBA pixels) and, once a renderer has used it, the renderer's copy.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"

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
  // Takes ownership of the surface (converted to RGBA32 by the cache).
  Texture(SDL_Surface* surface, std::string path);
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }
  SDL_Surface* surface() const { return surface_; }

  // Renderer-side copy, made and owned by whichever renderer draws the texture.
  std::shared_ptr<TextureUpload>& backend() { return backend_; }

 private:
  SDL_Surface* surface_;
  std::string path_;
  int width_;
  int height_;
  std::shared_ptr<TextureUpload> backend_;
};

}  // namespace engine
