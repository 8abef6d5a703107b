/*
 * Makes the names of temporary files and recognises them again, working on strings alone. Both
 * functions depend on the same shape, dot, target name, dot, six characters, so a change to one
 * must be made in the other.
 */
#include "engine/platform/temporary_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {

constexpr std::string_view kUniquePart = "XXXXXX";

}  // namespace

std::string temporaryPatternBeside(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string name = "." + path.filename().string() + "." + std::string(kUniquePart);
  return (path.parent_path() / name).string();
}

bool isTemporaryFileOf(std::string_view fileName, std::string_view targetName) {
  // For the target "save.json" the prefix is 1 + 9 + 1 = 11, so a match has exactly 17 characters.
  // The length test also keeps the indexing below in range.
  const std::size_t prefix = 1 + targetName.size() + 1;
  if (fileName.size() != prefix + kUniquePart.size()) return false;
  if (fileName[0] != '.' || fileName.substr(1, targetName.size()) != targetName ||
      fileName[prefix - 1] != '.') {
    return false;
  }
  const std::string_view unique = fileName.substr(prefix);
  return std::all_of(unique.begin(), unique.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace engine
