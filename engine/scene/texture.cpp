#include "engine/scene/texture.h"

#include <SDL.h>

namespace engine {

Texture::Texture(SDL_Surface* surface, std::string path)
    : surface_(surface), path_(std::move(path)), width_(surface->w), height_(surface->h) {}

Texture::~Texture() {
  SDL_FreeSurface(surface_);
}

}  // namespace engine
