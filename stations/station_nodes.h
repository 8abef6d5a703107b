// Station nodes: the lookups every station makes of its scene file's children by name.
#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

// prefix + n + suffix, the shape of numbered node, sound and picture names ("btn" + 0).
std::string numbered(const char* prefix, int n, const char* suffix = "");

// The named child, or an empty stand-in (the miss is logged and recorded by the lookup), so the
// station stays playable on a pack that lacks it. The parent, which owns the stand-in, must exist.
engine::Node* childOrStandIn(engine::Node* parent, const std::string& name);
