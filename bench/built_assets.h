// Where a benchmark finds the asset pack: MB_ASSETS, else the pack built next to the benchmark
// (<exe dir>/../assets).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string builtAssetsDir() {
  const char* assets = std::getenv("MB_ASSETS");
  if (assets && *assets) return assets;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "assets").string();
}
