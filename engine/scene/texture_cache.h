// TextureCache: decoded pictures keyed by resolved path, shared by every sprite that shows them.
// A missing or undecodable picture is reported (strict mode) and yields null; sprites then show
// an empty placeholder.
#pragma once

#include <map>
#include <string>

#include "engine/core/object.h"

namespace engine {

class Texture;

class TextureCache {
 public:
  static TextureCache& instance();

  // The texture of a picture path (resolved through the search paths), or null when missing.
  Texture* addImage(const std::string& path);
  // Forgets every texture; sprites that hold one keep it alive until they go.
  void removeAllTextures();
  // Forgets textures nothing else holds.
  void removeUnusedTextures();
  std::size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, Ref<Texture>> textures_;
};

}  // namespace engine
