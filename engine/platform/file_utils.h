// FileUtils: asset search paths, the resource root, the writable directory and file reading.
//
// A relative path is looked up under the resource root, first as given and then under each
// search path in the order they were appended. Absolute paths are used as they are.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& instance();

  void setResourceRoot(const std::string& root);
  const std::string& resourceRoot() const { return root_; }
  void addSearchPath(const std::string& path);  // appended at the end
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  void clearSearchPaths() {
    searchPaths_.clear();
    found_.clear();
  }

  // The writable directory, always ending in '/'; set by the host.
  void setWritablePath(const std::string& dir);
  const std::string& writablePath() const { return writable_; }

  // Full path of an existing file, or empty when none is found. A relative path that was found
  // is remembered until the root or the search paths change (asset packs do not lose files).
  std::string fullPathFor(const std::string& path) const;
  bool exists(const std::string& path) const { return !fullPathFor(path).empty(); }
  // Whole file contents, or nothing when the file is missing or unreadable.
  std::optional<std::string> readText(const std::string& path) const;

 private:
  std::string lookUp(const std::string& path) const;

  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string writable_;
  mutable std::unordered_map<std::string, std::string> found_;
};

}  // namespace engine
