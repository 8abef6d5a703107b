/*
 * Builds numbered names and finds child nodes by name, filling a miss with an empty node.
 */
#include "stations/station_nodes.h"

#include <cassert>

#include "engine/document/lookup.h"
#include "engine/scene/node.h"

using namespace engine;

std::string numbered(const char* prefix, int n, const char* suffix) {
  return prefix + std::to_string(n) + suffix;
}

Node* childOrStandIn(Node* parent, const std::string& name) {
  assert(parent && "a stand-in needs a parent to own it");
  if (Node* child = childNamed(parent, name)) return child;
  Node* standIn = Node::create();
  parent->addChild(standIn);
  return standIn;
}
