// Asset references: every file a scene document names, with where it is named, for the checker.
#include "engine/document/asset_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/scene_parser.h"

namespace engine {
namespace {

// Flattens each reference to place, kind and path in one string, so a single vector comparison
// checks all three and their order, and a mismatch prints as readable text. Every kind but Picture
// prints as "particles".
std::vector<std::string> describe(const std::vector<AssetReference>& references) {
  std::vector<std::string> lines;
  for (const AssetReference& r : references) {
    const char* kind = r.kind == AssetReference::Kind::Picture ? "picture" : "particles";
    lines.push_back(r.where + " " + kind + " " + r.path);
  }
  return lines;
}

TEST(DocumentReferencesTest, ListsEveryNamedFileWithItsPlace) {
  ParseReport report;
  const auto scene = parseSceneDocument(R"({"format": "mirabloom-scene", "version": 1,
      "root": {"name": "menu", "children": [
        {"type": "sprite", "name": "bg", "picture": "bg.png"},
        {"name": "Play", "children": [
          {"type": "button", "name": "b", "normal": "n.png", "disabled": "d.png"},
          {"type": "particle", "name": "star", "file": "particles/star.plist"}]},
        {"type": "progress", "name": "bar", "picture": "bar.png"}]},
      "timeline": {"tracks": [
        {"target": "bg", "property": "picture", "keys": [[0, "bg.png"], [9, "night.png"]]},
        {"target": "bg", "property": "rotation", "keys": [[0, 1]]}]}})",
                                        report);
  // Stops the test on a failed parse, since the next line dereferences the scene.
  ASSERT_TRUE(scene) << report.error;
  EXPECT_EQ(describe(assetReferences(*scene)),
            (std::vector<std::string>{
                "root/bg picture bg.png",
                "root/Play/b picture n.png",
                "root/Play/b picture d.png",
                "root/Play/star particles particles/star.plist",
                "root/bar picture bar.png",
                "timeline track \"bg\" frame 0 picture bg.png",
                "timeline track \"bg\" frame 9 picture night.png",
            }));
}

}  // namespace
}  // namespace engine
