#include "engine/scene/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/texture.h"

namespace engine {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  const std::string full = FileUtils::instance().fullPathFor(path);
  if (full.empty()) {
    StrictMode::reportMissing(MissKind::Picture, path);
    return nullptr;
  }
  if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
  SDL_Surface* decoded = IMG_Load(full.c_str());
  if (!decoded) {
    log("TEXTURE: cannot decode %s: %s", full.c_str(), IMG_GetError());
    StrictMode::reportMissing(MissKind::Picture, path);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    log("TEXTURE: cannot convert %s: %s", full.c_str(), SDL_GetError());
    StrictMode::reportMissing(MissKind::Picture, path);
    return nullptr;
  }
  Texture* texture = new Texture(rgba, full);
  textures_.emplace(full, texture);
  texture->release();  // the cache's Ref holds it now
  return texture;
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

}  // namespace engine
