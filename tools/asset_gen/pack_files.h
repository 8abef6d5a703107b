// Pack files: the built pack on disk. Outputs are written whole or not at all (a temporary file
// renamed into place), kept when newer than everything they come from, and files that no
// source produces any more are removed so the pack matches the sources exactly.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace asset_gen {

// Marks a folder as a pack this tool built, so pruning never touches any other folder.
inline constexpr const char* kPackMarker = ".asset_pack";

// Creates the pack root, its marker and its search folders; false (with a message on stderr)
// when `root` is an unrelated non-empty folder or cannot be created.
bool preparePack(const std::filesystem::path& root);

// True when `output` exists and is newer than `newestInput`.
bool isUpToDate(const std::filesystem::path& output, std::filesystem::file_time_type newestInput);

// Writes `bytes` to `output` through a temporary file; false (with a message) on failure.
bool writeWhole(const std::filesystem::path& output, const std::string& bytes);

// Removes files below `root` that are not in `expected` (pack-relative, '/'-separated) and
// folders left empty, except the search folders; returns how many files went.
int prunePack(const std::filesystem::path& root, const std::set<std::string>& expected);

}  // namespace asset_gen
