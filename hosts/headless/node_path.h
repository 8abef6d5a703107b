// Node paths: how tests and play scripts name a node of the running scene. "@name/child/..."
// finds the first node called `name` depth-first below the root (children in draw order), then
// each further name as a direct child of the previous one. The leading "@" is optional.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

// The node at the path below root, or null when any step is missing or the path is malformed.
engine::Node* findNodeByPath(engine::Node* root, std::string_view path);
// The node's bounding box in world space (design points).
engine::Rect boxOnScreen(const engine::Node* node);
// The centre of that box: where a finger hits the node.
engine::Vec2 centreOnScreen(const engine::Node* node);
// The path a recorded touch at `point` (design points) names, so that the script finds its node
// again after a layout change; empty when the touch is better kept as the point. It names the
// smallest shown, named node of at most a quarter of the design area whose box holds the point,
// whose centre (where the path touches) lies in the design area and in exactly the boxes of the
// scene's nodes, shown or hidden, that hold the point (so a game testing boxes cannot tell the
// two apart; boxes without area hold nothing), and that a path finds: its own name, else with its
// parents' names before it.
std::string touchPathAt(engine::Node* root, engine::Vec2 point);
// The scene's main layer: its first child that is an engine::Layer. Null when it has none.
engine::Layer* mainLayer(const engine::Scene* scene);
// The class name (demangled, without namespace) of the scene's main layer. Empty when the scene
// has none.
std::string mainLayerClassName(const engine::Scene* scene);
// The class name (demangled, without namespace) of a node; empty for none.
std::string nodeClassName(const engine::Node* node);
// A path that findNodeByPath(root, path) resolves to `node`: its name, then as few of its
// ancestors' names before it as it takes. Empty when there is none (a node without a name, or
// one that an earlier node of the same names hides).
std::string pathTo(engine::Node* root, const engine::Node* node);
