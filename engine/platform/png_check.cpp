#include "engine/platform/png_check.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/png_decoder.h"

namespace engine {

bool isDecodablePng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The engine's own decoder, so a download passes only what the texture cache would show,
  // size cap included.
  return decodePng(file).picture != nullptr;
}

}  // namespace engine
