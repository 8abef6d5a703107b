/*
 * Manages the built pack as files on disk. preparePack has to run first, since it decides whether
 * the folder may be written to at all; isUpToDate and writeWhole then serve each job, and
 * prunePack clears away what no job names.
 */
#include "tools/asset_gen/pack_files.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "tools/asset_gen/pack_plan.h"

namespace asset_gen {
namespace fs = std::filesystem;

bool preparePack(const fs::path& root) {
  std::error_code error;
  bool fresh = !fs::exists(root) || fs::is_empty(root, error);
  // A folder with content is accepted only if it carries the marker.
  if (!fresh && !fs::exists(root / kPackMarker)) {
    std::fprintf(stderr, "asset_gen: %s is not an asset pack (no %s); not writing into it\n",
                 root.c_str(), kPackMarker);
    return false;
  }
  for (const char* folder : kPackFolders) fs::create_directories(root / folder, error);
  std::ofstream(root / kPackMarker).flush();
  if (error || !fs::exists(root / kPackMarker)) {
    std::fprintf(stderr, "asset_gen: cannot create the pack in %s\n", root.c_str());
    return false;
  }
  return true;
}

bool isUpToDate(const fs::path& output, fs::file_time_type newestInput) {
  std::error_code error;
  fs::file_time_type written = fs::last_write_time(output, error);
  // A missing output sets the error and counts as stale. Equal times count as stale too, because
  // an input may have changed within the same clock tick.
  return !error && written > newestInput;
}

bool writeWhole(const fs::path& output, const std::string& bytes) {
  std::error_code error;
  fs::create_directories(output.parent_path(), error);
  fs::path partial = output;
  // "a.png" is written as "a.png.partial" in the same folder, so the rename stays within one file
  // system and readers of "a.png" never meet half a file.
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the test
    // below.
    out.close();
    if (!out) {
      std::fprintf(stderr, "asset_gen: cannot write %s\n", partial.c_str());
      fs::remove(partial, error);
      return false;
    }
  }
  fs::rename(partial, output, error);
  if (error) {
    std::fprintf(stderr, "asset_gen: cannot rename %s: %s\n", partial.c_str(),
                 error.message().c_str());
    fs::remove(partial, error);
    return false;
  }
  return true;
}

int prunePack(const fs::path& root, const std::set<std::string>& expected) {
  // Paths are collected first and deleted afterwards, so the folder tree does not change under the
  // iterator. A leftover ".partial" file is in no job's output and goes as a stray.
  std::vector<fs::path> strayFiles;
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      folders.push_back(entry.path());
    } else if (relative != kPackMarker && !expected.contains(relative)) {
      strayFiles.push_back(entry.path());
    }
  }
  std::error_code error;
  for (const fs::path& file : strayFiles) fs::remove(file, error);
  // Deepest first, so a folder emptied by removing its subfolders goes too.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    bool searchFolder = folder->parent_path() == root;
    if (!searchFolder && fs::is_empty(*folder, error)) fs::remove(*folder, error);
  }
  return static_cast<int>(strayFiles.size());
}

}  // namespace asset_gen
