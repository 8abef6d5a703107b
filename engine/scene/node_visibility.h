// Whether a node is on screen as far as visibility goes: it and every ancestor are visible.
// Touch targets (menus, buttons) ignore touches while hidden this way.
#pragma once

#include "engine/scene/node.h"

namespace engine {

inline bool isShownWithAncestors(const Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

}  // namespace engine
