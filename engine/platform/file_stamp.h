// FileStamp: what tells one version of a file from the next without reading it: size,
// modification time and inode. A file written anew and renamed into place (every picture the
// engine saves) gets a new inode, so it differs even within the file system's clock tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  uint64_t inode = 0;
  uint64_t device = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; empty when there is none at the path.
std::optional<FileStamp> fileStamp(const std::string& path);

}  // namespace engine
