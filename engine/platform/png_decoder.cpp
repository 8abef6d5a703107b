/*
 * Turns PNG bytes into a Picture of RGBA rows. readPngSize parses the header by hand and refuses a
 * bad one; its size then fixes the pixel buffer and the row pointers before runLibpng starts, so
 * the objects with destructors live in decodePng, which longjmp does not skip. libpng pulls its
 * input through readBytes, and an error lands in Reader::error, which decodePng returns as the
 * reason.
 */
#include "engine/platform/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
// Ancillary chunks (text, profiles) are not needed for pixels; a huge one is refused.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

uint32_t bigEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
         uint32_t(bytes[3]);
}

struct Reader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
  char error[200];
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // at never passes size, so this subtraction cannot wrap, while at + length could. A cut-off file
  // ends here as an ordinary libpng error.
  if (reader->size - reader->at < length) png_error(png, "the file ends early");
  std::memcpy(out, reader->data + reader->at, length);
  reader->at += length;
}

void onError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(reader->error, sizeof reader->error, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a bad gamma value) do not keep the picture from showing.
void onWarning(png_structp, png_const_charp) {}

// Runs libpng over the file into the picture's rows. Kept apart with plain locals only, because
// libpng reports errors by longjmp, which skips destructors.
bool runLibpng(Reader* reader, Picture* picture, png_bytep* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the way in and 1 when onError jumps back, so a missing info and any later
  // libpng error share this cleanup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, reader, readBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  // The pixel buffer was sized from readPngSize, so libpng's own reading of the header has to
  // agree before any row is written.
  if (png_get_image_width(png, info) != png_uint_32(picture->width) ||
      png_get_image_height(png, info) != png_uint_32(picture->height)) {
    png_error(png, "the header changed while reading");
  }
  png_set_expand(png);  // palette and low-bit grey to 8 bits, transparency chunk to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Makes the transformations set above count in the row size: 10 palette pixels now take 40
  // bytes, not 10 or fewer.
  png_read_update_info(png, info);
  // Rows lie pitch() bytes apart; a longer libpng row would run into the next one and, at the
  // last, past the buffer.
  if (png_get_rowbytes(png, info) != picture->pitch()) png_error(png, "unexpected pixel layout");
  for (int y = 0; y < picture->height; ++y) rows[y] = picture->pixels.data() + y * picture->pitch();
  png_read_image(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PictureSize> readPngSize(std::string_view head, std::string& error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
    error = "not a PNG file";
    return std::nullopt;
  }
  if (head.size() < kPngHeaderBytes) {
    error = "the file ends inside the PNG header";
    return std::nullopt;
  }
  // After the 8 signature bytes come the chunk's length at 8, its type at 12, width at 16 and
  // height at 20; 8 + 4 + 4 + 13 and a 4-byte checksum make the 33 header bytes.
  if (bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
    error = "the PNG header chunk is missing";
    return std::nullopt;
  }
  const uint32_t width = bigEndian32(bytes + 16);
  const uint32_t height = bigEndian32(bytes + 20);
  if (width == 0 || height == 0) {
    error = "the picture has no pixels";
    return std::nullopt;
  }
  // Compared while unsigned: a claimed 3000000000 is refused here, where a cast to int first would
  // make it negative.
  if (width > uint32_t(kMaxPictureSide) || height > uint32_t(kMaxPictureSide)) {
    error = std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
            std::to_string(kMaxPictureSide) + " on a side";
    return std::nullopt;
  }
  return PictureSize{int(width), int(height)};
}

DecodedPicture decodePng(std::string_view file) {
  std::string error;
  const std::optional<PictureSize> size = readPngSize(file.substr(0, kPngHeaderBytes), error);
  if (!size) return {nullptr, error};
  auto picture = std::make_shared<Picture>();
  picture->width = size->width;
  picture->height = size->height;
  picture->pixels.resize(picture->pitch() * std::size_t(size->height));
  std::vector<png_bytep> rows(std::size_t(size->height));
  Reader reader{reinterpret_cast<const unsigned char*>(file.data()), file.size(), 0, {}};
  if (!runLibpng(&reader, picture.get(), rows.data())) {
    return {nullptr, reader.error[0] ? reader.error : "libpng could not start"};
  }
  return {std::move(picture), {}};
}

DecodedPicture decodePngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  std::string file(size > 0 ? std::size_t(size) : 0, '\0');
  // An empty file passes with size 0 and is refused by decodePng as not a PNG; -1 means its size
  // could not be had.
  if (size < 0 || !in.seekg(0) || !in.read(file.data(), size)) {
    return {nullptr, "the file cannot be read"};
  }
  return decodePng(file);
}

}  // namespace engine
