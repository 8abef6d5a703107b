// SceneDocuments: loads scene documents by path (through FileUtils' search paths), parses each
// file once, and builds fresh node trees and timelines from it on every call. A missing or
// faulty document is logged, recorded as a Document miss (strict mode) and yields an empty
// node or timeline, never null. Format: docs/scene-format.md.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/document/scene_description.h"
#include "engine/document/timeline.h"

namespace engine {

class Node;

class SceneDocuments {
 public:
  // A new, autoreleased node tree.
  static Node* createNode(const std::string& path);
  // A new, autoreleased timeline; run it on a node to bind its tracks.
  static Timeline* createTimeline(const std::string& path);
  // The way screens bind a document's timeline: a new timeline run on the node (when there is
  // one) and paused at frame 0.
  static Timeline* runTimelinePaused(Node* node, const std::string& path);
  // The parsed document, or null when it is missing or faulty (logged, Document miss).
  static std::shared_ptr<const SceneDescription> load(const std::string& path);
  // Forgets every parsed document (tests switch asset roots).
  static void clearCache();
  static std::size_t cachedDocuments();

 private:
  static std::map<std::string, std::shared_ptr<const SceneDescription>>& cache();
};

}  // namespace engine
