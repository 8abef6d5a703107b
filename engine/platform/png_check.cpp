#include "engine/platform/png_check.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace engine {

bool isDecodablePng(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char head[8] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool signed_ = std::fread(head, 1, sizeof head, file) == sizeof head &&
                       std::memcmp(head, kSignature, sizeof head) == 0;
  std::fclose(file);
  if (!signed_) return false;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_Surface* picture = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  const bool decoded = picture && picture->w > 0 && picture->h > 0;
  SDL_FreeSurface(picture);
  return decoded;
}

}  // namespace engine
