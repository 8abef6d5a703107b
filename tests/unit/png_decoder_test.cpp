// PNG decoding: every kind of PNG comes out as straight RGBA, and a file that is not a PNG,
// claims a picture beyond the size bound, is cut short or is damaged is refused with a reason.
// The check of a downloaded picture refuses one larger than its place before decoding it.
#include "engine/platform/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/png_check.h"

namespace engine {
namespace {

// A PNG file in memory, written by libpng's own encoder from pixels of the given format.
std::string encode(int width, int height, png_uint_32 format, const std::vector<uint8_t>& pixels,
                   const std::vector<uint8_t>& palette = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  image.colormap_entries = png_uint_32(palette.size() / 4);
  png_alloc_size_t size = 0;
  const void* map = palette.empty() ? nullptr : palette.data();
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, map));
  std::string file(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, map))
      << image.message;
  file.resize(size);
  return file;
}

// An interlaced (Adam7) RGBA file of the given rows, written by libpng's full encoder (the
// simplified one does not interlace).
std::string encodeInterlaced(int width, int height, std::vector<uint8_t> pixels) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) rows.push_back(pixels.data() + y * width * 4);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// The signature and a header chunk claiming width x height; no pixel data follows.
std::string headerOnly(uint32_t width, uint32_t height) {
  std::string file = "\x89PNG\r\n\x1a\n";
  file += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(char((value >> shift) & 0xff));
  }
  file += std::string("\x08\x06\0\0\0", 5);
  file += std::string(4, '\0');  // the chunk's CRC, never reached
  return file;
}

// A picture whose compressed data is long enough to cut or damage in the middle.
std::string noisyPicture() {
  std::vector<uint8_t> pixels(64 * 64 * 4);
  uint32_t seed = 12345;
  for (uint8_t& byte : pixels) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  return encode(64, 64, PNG_FORMAT_RGBA, pixels);
}

TEST(PngDecoder, EveryColourTypeComesOutAsStraightRgba) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"rgba", encode(2, 1, PNG_FORMAT_RGBA, {10, 20, 30, 40, 50, 60, 70, 255})},
      {"rgb", encode(2, 1, PNG_FORMAT_RGB, {10, 20, 30, 50, 60, 70})},
      {"grey and alpha", encode(2, 1, PNG_FORMAT_GA, {10, 40, 50, 255})},
      {"palette with transparency",
       encode(2, 1, PNG_FORMAT_RGBA_COLORMAP, {0, 1}, {10, 20, 30, 40, 50, 60, 70, 255})},
  };
  const std::vector<std::vector<uint8_t>> expected = {
      {10, 20, 30, 40, 50, 60, 70, 255},
      {10, 20, 30, 255, 50, 60, 70, 255},
      {10, 10, 10, 40, 50, 50, 50, 255},
      {10, 20, 30, 40, 50, 60, 70, 255},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DecodedPicture decoded = decodePng(cases[i].file);
    ASSERT_NE(decoded.picture, nullptr) << cases[i].what << ": " << decoded.error;
    EXPECT_EQ(decoded.picture->width, 2) << cases[i].what;
    EXPECT_EQ(decoded.picture->height, 1) << cases[i].what;
    EXPECT_EQ(decoded.picture->pixels, expected[i]) << cases[i].what;
  }
}

TEST(PngDecoder, InterlacedPicturesComeOutWhole) {
  std::vector<uint8_t> pixels(9 * 9 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  const DecodedPicture decoded = decodePng(encodeInterlaced(9, 9, pixels));
  ASSERT_NE(decoded.picture, nullptr) << decoded.error;
  EXPECT_EQ(decoded.picture->pixels, pixels);
}

TEST(PngDecoder, SixteenBitGreyIsScaledToEightBits) {
  // Linear 16-bit grey is written with gamma; only black and white survive it exactly.
  const std::vector<uint16_t> grey = {0, 65535};
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(grey.data()),
                             reinterpret_cast<const uint8_t*>(grey.data()) + 4);
  const DecodedPicture decoded = decodePng(encode(2, 1, PNG_FORMAT_LINEAR_Y, bytes));
  ASSERT_NE(decoded.picture, nullptr) << decoded.error;
  EXPECT_EQ(decoded.picture->pixels, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));
}

TEST(PngDecoder, RefusesWhatItCannotDecodeWithTheReason) {
  std::string cut = noisyPicture();
  cut.resize(cut.size() / 2);
  std::string damaged = noisyPicture();
  damaged[damaged.size() / 2] ^= 0x55;  // inside the picture data: its checksum no longer holds
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"huge claimed size", headerOnly(100000, 100000),
       "100000 x 100000 is larger than 4096 on a side"},
      {"one pixel too wide", headerOnly(4097, 1), "4097 x 1 is larger than 4096 on a side"},
      {"no pixels", headerOnly(0, 10), "the picture has no pixels"},
      {"not a PNG", "GIF89a\x01\0\x01\0", "not a PNG file"},
      {"empty", "", "not a PNG file"},
      {"cut inside the header", headerOnly(8, 8).substr(0, 20),
       "the file ends inside the PNG header"},
      {"truncated", cut, "the file ends early"},
      {"damaged", damaged, "IDAT: CRC error"},
  };
  for (const auto& c : cases) {
    const DecodedPicture decoded = decodePng(c.file);
    EXPECT_EQ(decoded.picture, nullptr) << c.what;
    EXPECT_EQ(decoded.error, c.reason) << c.what;
  }
}

TEST(PngDecoder, TheSizeIsReadFromTheHeaderAlone) {
  std::string error;
  const auto size = readPngSize(headerOnly(4096, 3), error);
  ASSERT_TRUE(size.has_value()) << error;
  EXPECT_EQ(size->width, 4096);
  EXPECT_EQ(size->height, 3);
  EXPECT_FALSE(readPngSize(headerOnly(3, 4097), error).has_value());
}

// A downloaded picture is checked against the size its place takes, from its header first: a
// file that only claims a huge picture is refused as too large, not decoded and found cut off.
TEST(PngCheck, RefusesAPictureLargerThanItsPlaceFromTheHeaderAlone) {
  std::string dir = (std::filesystem::temp_directory_path() / "png-check-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const struct {
    const char* what;
    std::string file;
    bool fits, tooLarge;
    std::string error;
  } cases[] = {
      {"a whole picture of the size",
       encode(400, 300, PNG_FORMAT_GRAY, std::vector<uint8_t>(120000)), true, false, ""},
      {"one column too many", encode(401, 300, PNG_FORMAT_GRAY, std::vector<uint8_t>(120300)),
       false, true, "401 x 300 is larger than 400 x 300"},
      {"a header claiming 4096 x 4096", headerOnly(4096, 4096), false, true,
       "4096 x 4096 is larger than 400 x 300"},
      {"a header of the size, no rows", headerOnly(400, 300), false, false,
       "not a PNG picture: IHDR: CRC error"},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/picture.png";
    std::ofstream(path, std::ios::binary) << c.file;
    const PngCheck check = checkPngFile(path, {400, 300});
    EXPECT_EQ(check.fits, c.fits) << c.what;
    EXPECT_EQ(check.tooLarge, c.tooLarge) << c.what;
    EXPECT_EQ(check.error, c.error) << c.what;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
