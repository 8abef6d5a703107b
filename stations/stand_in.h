// Stand-ins for nodes a pack lacks: a station looks its nodes up by name, and a missing one
// (logged and recorded as a miss by the lookup) is replaced by an empty node, so the station
// stays playable. A stand-in tool has no size and cannot be hit; a stand-in zone is never met.
#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

// The named direct child of `parent`, or a fresh empty child of it.
engine::Node* childOrStandIn(engine::Node* parent, const std::string& name);
