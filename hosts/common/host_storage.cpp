#include "hosts/common/host_storage.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"

void prepareHostStorage(const std::string& assetsDir, const std::string& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) engine::log("HOST: cannot create %s: %s", dataDir.c_str(), ec.message().c_str());
  engine::FileUtils& files = engine::FileUtils::instance();
  // Absolute: a full path the engine has found is looked up again as it stands only when it is
  // absolute; under a relative root it would be joined to the root a second time and go missing.
  files.setResourceRoot(std::filesystem::absolute(assetsDir, ec).lexically_normal().string());
  files.clearSearchPaths();
  files.setWritablePath(dataDir);
  engine::SettingsStore::shared().open(files.writablePath() + "settings.sqlite");
}
