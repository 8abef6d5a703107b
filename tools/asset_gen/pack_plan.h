// Pack plan: walks the asset sources and lists every file of the built pack with the recipe
// or file it comes from. The source tree mirrors the pack: assets/<folder>/... becomes
// <pack>/<folder>/..., where <folder> is one of the pack's search folders.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace asset_gen {

// The folders the game searches under the pack root, in its order.
inline constexpr std::array<const char*, 6> kPackFolders = {"Armatures", "misc",     "scenes",
                                                            "sounds",    "starsPop", "promotion"};

struct AssetJob {
  std::filesystem::path source;                         // the recipe or verbatim file it comes from
  std::string output;                                   // path in the pack, e.g. "misc/soundOn.png"
  std::function<std::optional<std::string>()> produce;  // the file's bytes; nothing on failure
};

// Parses every recipe (so a fault fails the build even when nothing is stale) and lists the
// jobs in a fixed order; throws RecipeError on a bad recipe, a bad path or a duplicate output.
std::vector<AssetJob> planPack(const std::filesystem::path& sourceRoot);

}  // namespace asset_gen
