#include "stations/station_nodes.h"

#include "engine/document/lookup.h"
#include "engine/scene/node.h"

using namespace engine;

std::string numbered(const char* prefix, int n, const char* suffix) {
  return prefix + std::to_string(n) + suffix;
}

Node* childOrStandIn(Node* parent, const std::string& name) {
  if (Node* child = parent ? childNamed(parent, name) : nullptr) return child;
  Node* standIn = Node::create();
  if (parent) parent->addChild(standIn);
  return standIn;
}
