// Whether a node is on screen as far as visibility goes: it and every ancestor are visible; and
// whether a touch can meet it at all. Touch targets (menus, buttons) ignore touches otherwise.
#pragma once

#include "engine/scene/node.h"

namespace engine {

inline bool isShownWithAncestors(const Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

// Shown with its ancestors, and none of them scaled to 0: a node at scale 0 is drawn nowhere,
// yet its bounding box is still the point at its centre. (Off the screen needs no test: a touch
// is always on it.)
inline bool isTouchable(const Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
  }
  return true;
}

}  // namespace engine
