#include "hosts/common/host_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

// Absolute: a full path the engine has found is looked up again as it stands only when it is
// absolute; under a relative root it would be joined to the root a second time and go missing.
// The same holds for the pictures the game writes into the data directory and shows again.
std::string absolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// Why the game cannot keep files in `dir`, or empty when it can.
std::string whyNoFilesIn(const std::string& dir) {
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "is not a directory";
  fs::create_directories(dir, ec);
  if (ec) return "cannot be made (" + ec.message() + ")";
  // As the effective user, as every write of the game will be made.
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0) {
    return std::string("cannot be written (") + std::strerror(errno) + ")";
  }
  return {};
}

}  // namespace

std::string prepareHostStorage(const std::string& assetsDir, const std::string& dataDir) {
  engine::FileUtils& files = engine::FileUtils::instance();
  files.setResourceRoot(absolutePath(assetsDir));
  files.clearSearchPaths();
  const std::string data = dataDir.empty() ? dataDir : absolutePath(dataDir);
  const std::string why = whyNoFilesIn(data);
  files.setWritablePath(data);
  engine::SettingsStore& store = engine::SettingsStore::shared();
  const bool opened = store.open(files.writablePath() + "settings.sqlite");

  std::string warning;
  if (!why.empty()) {
    warning = "HOST: nothing will be saved: the data directory " + data + " " + why +
              (store.isReadOnly() ? "; the settings stored there are used, changes stay in memory"
                                  : "; settings stay in memory");
  } else if (store.isReadOnly()) {
    warning = "HOST: settings will not be saved: " + files.writablePath() +
              "settings.sqlite cannot be written; the settings stored there are used, changes "
              "stay in memory";
  } else if (!opened) {
    warning = "HOST: settings will not be saved: the settings store in " + data +
              " cannot be opened; they stay in memory";
  }
  if (!warning.empty()) engine::log("%s", warning.c_str());
  return warning;
}
