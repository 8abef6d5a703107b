// asset_check PACK_DIR: checks a built asset pack (see pack_check.h); prints every problem and
// exits with 1 when there is any, 2 when the folder is not there.
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "tools/asset_check/pack_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: asset_check PACK_DIR\n");
    return 2;
  }
  const std::filesystem::path pack = argv[1];
  if (!std::filesystem::is_directory(pack)) {
    std::fprintf(stderr, "asset_check: no folder %s\n", pack.c_str());
    return 2;
  }
  engine::setLogToStandardError(false);  // every problem is printed below, once
  const asset_check::PackReport report = asset_check::checkPack(pack);
  for (const std::string& warning : report.warnings) {
    std::printf("warning: %s\n", warning.c_str());
  }
  for (const std::string& problem : report.problems) std::printf("%s\n", problem.c_str());
  std::printf("asset_check: %d scene documents, %d particle definitions, %zu problems\n",
              report.documents, report.particleDefinitions, report.problems.size());
  return report.problems.empty() ? 0 : 1;
}
