/*
 * Checks a PNG on disk in two stages: the leading header bytes give the claimed size, which is
 * held against the caller's limit, and only then is the rest loaded and decoded in full, the
 * pixels being thrown away. Every refusal returns a reason.
 */
#include "engine/platform/png_check.h"

#include <fstream>
#include <iterator>
#include <string>

namespace engine {

namespace {

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

bool isDecodablePng(const std::string& path) {
  return checkPngFile(path, {kMaxPictureSide, kMaxPictureSide}).fits;
}

PngCheck checkPngFile(const std::string& path, PictureSize largest) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {.error = "cannot read " + path};
  std::string head(kPngHeaderBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts head to the bytes really read, so zero padding is not taken for file content; a 20-byte
  // file with a good signature is refused as ending inside the header.
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::string error;
  const std::optional<PictureSize> size = readPngSize(head, error);
  if (!size) return {.error = error};
  if (size->width > largest.width || size->height > largest.height) {
    return {.tooLarge = true,
            .error = sizeText(size->width, size->height) + " is larger than " +
                     sizeText(largest.width, largest.height)};
  }
  // The engine's own decoder, so a download passes only what the texture cache would show.
  const std::string file = head + std::string(std::istreambuf_iterator<char>(in), {});
  const DecodedPicture decoded = decodePng(file);
  if (!decoded.picture) return {.error = "not a PNG picture: " + decoded.error};
  return {.fits = true};
}

}  // namespace engine
