/*
 * Resolves node paths in a scene tree, and builds paths for nodes so that a script can name them.
 * Look-up searches the tree for the first name, then steps through direct children. The functions
 * that build a path start from the node's own name, put one parent's name at a time before it, and
 * test each attempt with that same look-up, so a returned path did find its node in the tree as it
 * stood. Nothing is cached between calls.
 */
#include "hosts/headless/node_path.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/scene.h"
#include "hosts/headless/play_script.h"

using engine::Node;

namespace {

// Splits "a/b/c"; empty when any part is empty.
std::vector<std::string> pathParts(std::string_view path) {
  if (!path.empty() && path.front() == '@') path.remove_prefix(1);
  std::vector<std::string> parts;
  while (true) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // An empty path, a slash at either end or a double slash all stop here: "a//b" gives a, then
    // an empty part, and the whole path is refused.
    if (part.empty()) return {};
    parts.emplace_back(part);
    // Has to come before the step past the slash: npos + 1 wraps to 0, so the last part would be
    // read again without end.
    if (slash == std::string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

Node* firstDescendantNamed(Node* node, const std::string& name) {
  for (Node* child : node->getChildren()) {
    if (child->getName() == name) return child;
    if (Node* found = firstDescendantNamed(child, name)) return found;
  }
  return nullptr;
}

// A button or a tool, not a backdrop: a touch on a backdrop is kept as its point.
constexpr float kLargestNamedArea = kDesignWidth * kDesignHeight / 4;

void everyNode(Node* node, std::vector<Node*>& nodes) {
  for (Node* child : node->getChildren()) {
    nodes.push_back(child);
    everyNode(child, nodes);
  }
}

// The shortest path that finds `node` from `root`: its name, then its parents' names before it.
std::string pathFinding(Node* root, const Node* node) {
  std::string path = node->getName();
  // With an earlier "ok" elsewhere in the tree, a node "ok" under "dialog" fails as "@ok" and is
  // then tried as "@dialog/ok".
  for (const Node* above = node->getParent(); above && above != root; above = above->getParent()) {
    if (findNodeByPath(root, "@" + path) == node) return "@" + path;
    if (above->getName().empty()) return {};
    path = above->getName() + "/" + path;
  }
  // The loop tests a path before lengthening it, so the longest one has not been tested yet.
  return findNodeByPath(root, "@" + path) == node ? "@" + path : std::string();
}

std::string demangled(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

Node* findNodeByPath(Node* root, std::string_view path) {
  const std::vector<std::string> parts = pathParts(path);
  if (!root || parts.empty()) return nullptr;
  Node* node = firstDescendantNamed(root, parts.front());
  // Only the first node that bears the first name is followed; if it lacks the next child, a later
  // namesake that has it is not tried.
  for (std::size_t i = 1; node && i < parts.size(); ++i) node = node->getChildByName(parts[i]);
  return node;
}

engine::Rect boxOnScreen(const Node* node) {
  const engine::Rect box = node->getBoundingBox();
  const Node* parent = node->getParent();
  // The box is in the parent's coordinates, so the parent's transform is applied; the node's own
  // would count its position twice.
  return parent ? parent->getNodeToWorldTransform().apply(box) : box;
}

engine::Vec2 centreOnScreen(const Node* node) {
  return boxOnScreen(node).center();
}

std::string touchPathAt(Node* root, engine::Vec2 point) {
  if (!root) return {};
  std::vector<Node*> nodes;
  everyNode(root, nodes);
  std::vector<std::pair<float, Node*>> candidates;
  for (Node* node : nodes) {
    const engine::Rect box = boxOnScreen(node);
    const float area = box.size.width * box.size.height;
    if (node->getName().empty() || area <= 0 || area > kLargestNamedArea ||
        !box.containsPoint(point) || !engine::isShownWithAncestors(node) ||
        node->getDisplayedOpacity() == 0) {
      continue;
    }
    candidates.emplace_back(area, node);
  }
  // Smallest first, so a button is preferred to the panel around it; equal areas keep tree order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [area, node] : candidates) {
    const engine::Vec2 centre = centreOnScreen(node);
    if (!engine::Rect(0, 0, kDesignWidth, kDesignHeight).containsPoint(centre)) continue;
    // A box without area (an empty node, a particle system) holds no touch.
    const bool sameBoxes = std::all_of(nodes.begin(), nodes.end(), [&](const Node* other) {
      const engine::Rect box = boxOnScreen(other);
      return box.size.width * box.size.height <= 0 ||
             box.containsPoint(point) == box.containsPoint(centre);
    });
    // If the point lies in a button and in a badge over its corner, but the button's centre lies
    // outside the badge, the button is passed over.
    if (!sameBoxes) continue;
    if (std::string path = pathFinding(root, node); !path.empty()) return path;
  }
  return {};
}

engine::Layer* mainLayer(const engine::Scene* scene) {
  if (!scene) return nullptr;
  for (Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<engine::Layer*>(child)) return layer;
  }
  return nullptr;
}

std::string mainLayerClassName(const engine::Scene* scene) {
  return nodeClassName(mainLayer(scene));
}

std::string nodeClassName(const Node* node) {
  if (!node) return {};
  std::string name = demangled(typeid(*node).name());
  // Drop the namespace but keep template arguments whole.
  const auto bracket = name.find('<');
  // The search runs backwards from the bracket: "engine::Menu<engine::Node>" becomes
  // "Menu<engine::Node>".
  const auto colons = name.rfind("::", bracket);
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string pathTo(Node* root, const Node* node) {
  // Names a script can carry: one word, no path separator.
  const auto usable = [](const std::string& name) {
    return !name.empty() && name.find_first_of(" \t/@#") == std::string::npos;
  };
  std::string path;
  for (const Node* step = node; step && step != root; step = step->getParent()) {
    // Longer paths would need this name too, so climbing further cannot help.
    if (!usable(step->getName())) return {};
    path = path.empty() ? step->getName() : step->getName() + "/" + path;
    if (findNodeByPath(root, path) == node) return "@" + path;
  }
  return {};
}
