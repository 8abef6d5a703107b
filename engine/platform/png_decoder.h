// PNG decoding: the header is read and checked first, so a file claiming a huge picture is
// refused before any pixel memory is asked for; then libpng decodes straight to RGBA
// (palette, grey, 16-bit and interlaced pictures included). Safe to call from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/picture.h"

namespace engine {

// Longest side of a picture the engine decodes. The design area is 960 x 640 and the largest
// picture of the pack is a full-screen background; 4096 leaves room for high-density pictures
// while capping a picture at 64 MiB of pixels.
constexpr int kMaxPictureSide = 4096;
// Bytes of a PNG file that hold its signature and header chunk.
constexpr std::size_t kPngHeaderBytes = 33;

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The size the file's first bytes claim; on failure empty, with the reason in error.
std::optional<PictureSize> readPngSize(std::string_view head, std::string& error);

struct DecodedPicture {
  std::shared_ptr<const Picture> picture;  // null when decoding failed
  std::string error;                       // why, when it failed
};

// Decodes a whole PNG file held in memory.
DecodedPicture decodePng(std::string_view file);
// Reads the file at path and decodes it.
DecodedPicture decodePngFile(const std::string& path);

}  // namespace engine
