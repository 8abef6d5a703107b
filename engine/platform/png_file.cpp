#include "engine/platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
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

// An SDL_RWops writing into memory, so the encoder's output is complete before any file
// exists and every write error below is seen.
struct MemoryStream {
  std::vector<unsigned char> bytes;
  std::size_t position = 0;

  static MemoryStream& of(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
  }

  static Sint64 size(SDL_RWops* rw) { return static_cast<Sint64>(of(rw).bytes.size()); }
  static Sint64 seek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& s = of(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.position)
                                          : static_cast<Sint64>(s.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    s.position = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(s.position);
  }
  static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static size_t write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream& s = of(rw);
    const std::size_t length = size * count;
    if (s.bytes.size() < s.position + length) s.bytes.resize(s.position + length);
    std::memcpy(s.bytes.data() + s.position, data, length);
    s.position += length;
    return count;
  }
  static int close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

bool encodePng(SDL_Surface* picture, std::vector<unsigned char>& out) {
  MemoryStream stream;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = MemoryStream::size;
  rw->seek = MemoryStream::seek;
  rw->read = MemoryStream::read;
  rw->write = MemoryStream::write;
  rw->close = MemoryStream::close;
  rw->hidden.unknown.data1 = &stream;
  const bool encoded = IMG_SavePNG_RW(picture, rw, 1) == 0;
  if (encoded) out = std::move(stream.bytes);
  return encoded;
}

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
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  return 022;
}

}  // namespace

bool savePngFile(SDL_Surface* picture, const std::string& path) {
  assert(picture && "no picture to save");
  std::vector<unsigned char> png;
  if (!encodePng(picture, png)) {
    log("PNG: cannot encode %s: %s", path.c_str(), IMG_GetError());
    return false;
  }

  // Hidden and unique, beside the target (temporary_file.h).
  std::string temp = temporaryPatternBeside(path);
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    log("PNG: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  // mkstemp makes the file private (0600); a picture is an ordinary file, 0644 under the usual
  // mask.
  const bool written =
      fchmod(fd, 0666 & ~creationMask()) == 0 && writeAll(fd, png) && fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    log("PNG: cannot write %s: %s", path.c_str(), std::strerror(written ? errno : writeError));
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    log("PNG: cannot move %s into place: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
