// Asset references: every file a parsed scene document names (sprite, button and bar pictures,
// particle definitions, pictures of picture tracks), with where it is named, for the asset
// checker and anyone who wants to preload a document's files.
#pragma once

#include <string>
#include <vector>

#include "engine/document/scene_description.h"

namespace engine {

struct AssetReference {
  enum class Kind { Picture, ParticleDefinition };
  Kind kind;
  std::string path;
  std::string where;  // "root/Play/icon" for a node, "timeline track \"Play/icon\"" for a track
};

// In document order: the node tree depth first, then the timeline's tracks. A path named
// several times is listed each time.
std::vector<AssetReference> assetReferences(const SceneDescription& scene);

}  // namespace engine
