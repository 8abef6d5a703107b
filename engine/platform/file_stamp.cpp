/*
 * Takes the stamp from a single stat call, which follows symbolic links, so a link gets its
 * target's stamp; a directory or a failed call gives nullopt.
 */
#include "engine/platform/file_stamp.h"

#include <sys/stat.h>

namespace engine {

std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{
      .size = uint64_t(status.st_size),
      .modifiedNanoseconds =
          int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
      .inode = uint64_t(status.st_ino),
      .device = uint64_t(status.st_dev),
  };
}

}  // namespace engine
