// Node builder: turns a parsed node description into a fresh tree of engine nodes (plain nodes,
// sprites, particle systems, editor buttons and progress bars) with every property set.
#pragma once

#include "engine/document/scene_description.h"

namespace engine {

class Node;

// A new, autoreleased tree; missing pictures or particle files give empty placeholders.
Node* buildNodeTree(const NodeDescription& description);

}  // namespace engine
