/*
 * Decides whether a touch point in a layer's space falls on a plain node.
 */
#include "scenes/node_hit.h"

#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"

using namespace engine;

bool nodeHits(const Node* layer, const Node* node, Vec2 layerPoint) {
  if (!node) return false;
  // A direct child of the layer, or a node without a parent, uses the point unchanged; otherwise
  // it goes through world space.
  const Node* parent = node->getParent();
  // A bounding box is in the parent's space.
  const Vec2 local = parent && parent != layer
                         ? parent->convertToNodeSpace(layer->convertToWorldSpace(layerPoint))
                         : layerPoint;
  return node->getBoundingBox().containsPoint(local);
}

bool buttonAnswers(const Node* layer, const Node* button, Vec2 layerPoint) {
  return button && isTouchable(button) && nodeHits(layer, button, layerPoint);
}
