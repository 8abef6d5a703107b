/*
 * Tells where a node's centre lies in the world and whether a finger can reach it there.
 */
#include "stations/guide.h"

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"

using namespace engine;

Vec2 worldCentre(const Node* node) {
  const Vec2 centre = node->getBoundingBox().center();
  const Node* parent = node->getParent();
  // The box is in the parent's space; a node without a parent needs no conversion.
  return parent ? parent->convertToWorldSpace(centre) : centre;
}

bool canGuideTo(const Node* node) {
  if (!node || !isTouchable(node)) return false;
  const Size visible = Director::instance().getVisibleSize();
  const Vec2 origin = Director::instance().getVisibleOrigin();
  return Rect(origin, visible).containsPoint(worldCentre(node));
}
