// Fuzzes the PNG decoder with whole files: the header check, then libpng's decoding into RGBA.
// A decoded picture must have exactly the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::DecodedPicture decoded =
      engine::decodePng(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decoded.picture &&
      decoded.picture->bytes() != decoded.picture->pitch() * std::size_t(decoded.picture->height)) {
    std::abort();
  }
  return 0;
}
