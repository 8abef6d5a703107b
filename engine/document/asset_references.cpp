/*
 * Walks the node tree recursively, then the keys of the timeline's picture tracks, appending one
 * entry for each path found to a single list.
 */
#include "engine/document/asset_references.h"

namespace engine {
namespace {

void addNode(const NodeDescription& node, const std::string& parentWhere,
             std::vector<AssetReference>& out) {
  // The root's own name is not used: a child "Play" holding a child "icon" gives "root/Play/icon".
  const std::string where = parentWhere.empty() ? "root" : parentWhere + "/" + node.name;
  auto add = [&](AssetReference::Kind kind, const std::string& path) {
    // A button's pressed and disabled pictures may be empty, and so name no file.
    if (!path.empty()) out.push_back({kind, path, where});
  };
  switch (node.kind) {
    case NodeKind::Node:
      break;
    case NodeKind::Sprite:
    case NodeKind::Progress:
      add(AssetReference::Kind::Picture, node.picture);
      break;
    case NodeKind::Button:
      add(AssetReference::Kind::Picture, node.picture);
      add(AssetReference::Kind::Picture, node.pressedPicture);
      add(AssetReference::Kind::Picture, node.disabledPicture);
      break;
    case NodeKind::Particle:
      add(AssetReference::Kind::ParticleDefinition, node.particleFile);
      break;
  }
  for (const NodeDescription& child : node.children) addNode(child, where, out);
}

}  // namespace

std::vector<AssetReference> assetReferences(const SceneDescription& scene) {
  std::vector<AssetReference> references;
  addNode(scene.root, "", references);
  // The timeline is dereferenced unchecked, so the scene must carry one; parsed scenes do, even
  // when the document has no timeline.
  for (const Track& track : scene.timeline->tracks) {
    if (track.property != TrackProperty::Picture) continue;
    for (const Keyframe& key : track.keys) {
      references.push_back(
          {AssetReference::Kind::Picture, key.picture,
           "timeline track \"" + track.target + "\" frame " + std::to_string(key.frame)});
    }
  }
  return references;
}

}  // namespace engine
