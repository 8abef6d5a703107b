/*
 * Turns relative resource names into full paths and reads text files through them. The resource
 * root is tried first, then the search paths in the order they were added, and the first regular
 * file wins. Changing either clears the cache of found paths, since another file may win
 * afterwards.
 */
#include "engine/platform/file_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The error_code overload does not throw; a path that cannot be examined counts as no file.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string joined(const std::string& dir, const std::string& rest) {
  if (dir.empty()) return rest;
  return dir.back() == '/' ? dir + rest : dir + "/" + rest;
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

void FileUtils::setResourceRoot(const std::string& root) {
  root_ = root;
  found_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
  searchPaths_.push_back(path);
  found_.clear();
}

void FileUtils::setWritablePath(const std::string& dir) {
  writable_ = dir;
  if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

std::string FileUtils::fullPathFor(const std::string& path) const {
  if (path.empty()) return {};
  if (path.front() == '/') return isRegularFile(path) ? path : std::string();
  if (auto it = found_.find(path); it != found_.end()) return it->second;
  std::string full = lookUp(path);
  // Misses are not remembered, so a file that appears later is found.
  if (!full.empty()) found_.emplace(path, full);
  return full;
}

std::string FileUtils::lookUp(const std::string& path) const {
  std::string direct = joined(root_, path);
  if (isRegularFile(direct)) return direct;
  for (const std::string& search : searchPaths_) {
    // With root "/res", search path "img" turns "a.png" into "/res/img/a.png"; an absolute "/dl"
    // gives "/dl/a.png".
    const std::string base =
        !search.empty() && search.front() == '/' ? search : joined(root_, search);
    std::string candidate = joined(base, path);
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

std::optional<std::string> FileUtils::readText(const std::string& path) const {
  std::string full = fullPathFor(path);
  if (full.empty()) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace engine
