// Picture: decoded pixels as every painter takes them: 8-bit RGBA, straight alpha, rows top to
// bottom, width * 4 bytes a row, no padding. Immutable once made and shared between the
// decoded-picture cache and the textures that show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  std::size_t pitch() const { return static_cast<std::size_t>(width) * 4; }
  std::size_t bytes() const { return pixels.size(); }
};

}  // namespace engine
