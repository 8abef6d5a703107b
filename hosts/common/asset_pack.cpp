/*
 * Tells a built asset pack from any other folder and words the message for a missing one.
 */
#include "hosts/common/asset_pack.h"

#include <filesystem>
#include <system_error>

bool isAssetPack(const std::string& dir) {
  std::error_code ec;
  // An empty dir is refused first, as it would otherwise test "scenes" in the working directory;
  // with ec a failed lookup gives false instead of throwing.
  return !dir.empty() && std::filesystem::is_directory(std::filesystem::path(dir) / "scenes", ec);
}

std::string noAssetPackMessage(const std::string& dir) {
  return "no asset pack at " + dir +
         ": build it with scripts/build debug (it is written to build/assets), or give --assets "
         "the folder of a built pack";
}
