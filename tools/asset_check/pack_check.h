// Pack check: finds the problems of a built asset pack — scene documents (*.csb) and particle
// definitions (*.plist) that do not parse, and files they name that the pack does not hold.
// Paths resolve as in the game: under the pack root, then under each search folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace asset_check {

// The game's search folders, in its order.
inline constexpr const char* kSearchFolders[] = {"Armatures", "misc",     "scenes",
                                                 "sounds",    "starsPop", "promotion"};

struct PackReport {
  std::vector<std::string> problems;  // one line each: "<file>: <what>"
  std::vector<std::string> warnings;  // do not fail the check (unknown keys)
  int documents = 0;
  int particleDefinitions = 0;
};

// Points the engine's file lookup at the pack while it checks.
PackReport checkPack(const std::filesystem::path& packRoot);

}  // namespace asset_check
