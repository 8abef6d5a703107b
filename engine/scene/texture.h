// Texture: a decoded picture (RGBA pixels) and, once a renderer has used it, the renderer's copy.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"

struct SDL_Surface;

namespace engine {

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
  std::shared_ptr<void>& backend() { return backend_; }

 private:
  SDL_Surface* surface_;
  std::string path_;
  int width_;
  int height_;
  std::shared_ptr<void> backend_;
};

}  // namespace engine
