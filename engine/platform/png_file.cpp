/*
 * Saves pictures as PNG files. The picture is encoded completely in memory first, so an encoding
 * failure touches no disk; the bytes then go to a temporary file beside the target, which gets its
 * permissions, is flushed, closed and finally renamed over the path. writePngFile reports failure
 * as text, empty meaning success, and both savePngFile forms end in it, adding the log line and,
 * for an SDL surface, the conversion.
 */
#include "engine/platform/png_file.h"

#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/temporary_file.h"

namespace engine {

namespace {

struct Writer {
  std::vector<unsigned char>* out;
  char error[200];
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
  writer->out->insert(writer->out->end(), data, data + length);
}

void flushNothing(png_structp) {}

void onError(png_structp png, png_const_charp message) {
  auto* writer = static_cast<Writer*>(png_get_error_ptr(png));
  std::snprintf(writer->error, sizeof writer->error, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Looks at every fourth byte from index 3, the alpha of each RGBA pixel, and stops at the first
// that is not 255.
bool opaque(const Picture& picture) {
  for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
    if (picture.pixels[i] != 255) return false;
  }
  return true;
}

// Runs libpng over the picture's rows into the writer. Kept apart with plain locals only, because
// libpng reports errors by longjmp, which skips destructors. An opaque picture (a screen) is
// written without its alpha: a quarter fewer bytes to deflate.
bool runLibpng(Writer* writer, const Picture* picture, png_bytep* rows, bool withAlpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, writer, writeBytes, flushNothing);
  png_set_IHDR(png, info, png_uint_32(picture->width), png_uint_32(picture->height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows hold four bytes a pixel even when RGB is written; without this libpng would read them
  // as packed three-byte pixels and garble the picture.
  if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte of a pixel
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool encodePng(const Picture& picture, std::vector<unsigned char>& out, std::string& error) {
  std::vector<png_bytep> rows(std::size_t(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    rows[std::size_t(y)] = const_cast<png_bytep>(picture.pixels.data() + y * picture.pitch());
  }
  Writer writer{&out, {}};
  if (runLibpng(&writer, &picture, rows.data(), !opaque(picture))) return true;
  error = writer.error[0] ? writer.error : "libpng could not start";
  return false;
}

// write may take only part: of 10000 bytes it may accept 4096, and the loop goes on with the other
// 5904. An interrupted call is retried, and a zero return is given an errno so that the caller has
// a reason to report.
bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The process's file-creation mask, read without changing it (umask() can only be read by
// setting it, which would race with files other threads create meanwhile).
mode_t creationMask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The digits after the six-character label are octal: "0022" gives 022, so the picture file
    // becomes 0666 & ~022 = 0644. Without /proc or this line, 022 is assumed.
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  return 022;
}

}  // namespace

std::string writePngFile(const Picture& picture, const std::string& path) {
  assert(picture.width > 0 && picture.height > 0 && "no picture to save");
  std::vector<unsigned char> png;
  std::string error;
  if (!encodePng(picture, png, error)) return "cannot encode " + path + ": " + error;

  // Hidden and unique, beside the target (temporary_file.h).
  std::string temp = temporaryPatternBeside(path);
  // mkstemp writes the name it chose into temp, which the rename and each unlink below then use.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return "cannot create a file beside " + path + ": " + std::strerror(errno);
  // mkstemp makes the file private (0600); a picture is an ordinary file, 0644 under the usual
  // mask.
  const bool written =
      fchmod(fd, 0666 & ~creationMask()) == 0 && writeAll(fd, png) && fsync(fd) == 0;
  // Saved before close, which may set errno itself. The && chain above stops at the first failure,
  // so this is that step's reason.
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeError);
    ::unlink(temp.c_str());
    return error;
  }
  // Both names are in one directory, so rename replaces the target in one step: a reader sees the
  // old file or the new one. The fsync came first, so the name does not move to data still
  // unwritten.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot move " + path + " into place: " + std::strerror(errno);
    ::unlink(temp.c_str());
    return error;
  }
  return {};
}

bool savePngFile(const Picture& picture, const std::string& path) {
  const std::string error = writePngFile(picture, path);
  if (!error.empty()) log("PNG: %s", error.c_str());
  return error.empty();
}

bool savePngFile(SDL_Surface* surface, const std::string& path) {
  assert(surface && "no picture to save");
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    log("PNG: cannot convert the picture for %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  Picture picture;
  picture.width = rgba->w;
  picture.height = rgba->h;
  picture.pixels.resize(picture.pitch() * std::size_t(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row, because an SDL surface may pad its rows while a Picture has no padding.
    std::memcpy(picture.pixels.data() + y * picture.pitch(),
                static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch, picture.pitch());
  }
  SDL_FreeSurface(rgba);
  return savePngFile(picture, path);
}

}  // namespace engine
