// Node hit tests of the screens whose buttons are plain nodes: a point of the screen's layer
// tested against a node's bounding box, whatever parent the node has.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}  // namespace engine

// Whether the node's bounding box holds the point of `layer`'s space; false for a null node.
bool nodeHits(const engine::Node* layer, const engine::Node* node, engine::Vec2 layerPoint);

// The one rule for a plain-node button: it answers a touch only where a child can see it (it
// and its ancestors shown, none scaled to 0) and its box holds the point.
bool buttonAnswers(const engine::Node* layer, const engine::Node* button, engine::Vec2 layerPoint);
