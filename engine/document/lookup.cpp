/*
 * Walks a node tree by child name, one getChildByName call per level, and stops at the first name
 * that is not there. childNamed and childAtPath pass a miss to reportMissingChild; findNodeAtPath
 * leaves reporting to its caller, as the timeline does when it binds tracks.
 */
#include "engine/document/lookup.h"

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

void reportMissingChild(Node* parent, const std::string& path) {
  log("NODE: no child \"%s\" below \"%s\"", path.c_str(),
      parent ? parent->getName().c_str() : "(null)");
  StrictMode::reportMissing(MissKind::Child, path);
}

}  // namespace

Node* childNamed(Node* parent, const std::string& name) {
  Node* child = parent ? parent->getChildByName(name) : nullptr;
  if (!child) reportMissingChild(parent, name);
  return child;
}

Node* childAtPath(Node* root, std::initializer_list<std::string> names) {
  Node* node = root;
  std::string walked;
  for (const std::string& name : names) {
    // Grows one level at a time, so with {"A", "B", "C"} and no B the report names "A/B".
    walked += walked.empty() ? name : "/" + name;
    node = node ? node->getChildByName(name) : nullptr;
    if (!node) {
      reportMissingChild(root, walked);
      return nullptr;
    }
  }
  return node;
}

Node* findNodeAtPath(Node* root, std::string_view slashPath) {
  Node* node = root;
  while (node && !slashPath.empty()) {
    const std::size_t slash = slashPath.find('/');
    node = node->getChildByName(std::string(slashPath.substr(0, slash)));
    // "Play/icon" looks up "Play", then "icon"; the empty remainder ends the loop.
    slashPath = slash == std::string_view::npos ? std::string_view() : slashPath.substr(slash + 1);
  }
  return node;
}

}  // namespace engine
