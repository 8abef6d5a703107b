/*
 * Turns a document path into live nodes and timelines by way of a process-wide cache of parsed
 * descriptions. Both factories go through load(), which resolves the path, looks in the cache and
 * parses on a miss. What they build is new on each call, while the description behind it is shared
 * and const.
 */
#include "engine/document/scene_documents.h"

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/document/node_builder.h"
#include "engine/document/scene_parser.h"
#include "engine/document/timeline.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Warnings are logged before the result is checked, so a rejected document still shows them. Both
// failures give null, which load() turns into the Document miss.
std::shared_ptr<const SceneDescription> parseFile(const std::string& path,
                                                  const std::string& fullPath) {
  const std::optional<std::string> text = FileUtils::instance().readText(fullPath);
  if (!text) {
    log("DOCUMENT: scene document \"%s\": unreadable", path.c_str());
    return nullptr;
  }
  ParseReport report;
  std::optional<SceneDescription> scene = parseSceneDocument(*text, report);
  for (const std::string& warning : report.warnings) {
    log("DOCUMENT: scene document \"%s\": %s", path.c_str(), warning.c_str());
  }
  if (!scene) {
    log("DOCUMENT: scene document \"%s\" rejected: %s", path.c_str(), report.error.c_str());
    return nullptr;
  }
  return std::make_shared<const SceneDescription>(std::move(*scene));
}

}  // namespace

std::map<std::string, std::shared_ptr<const SceneDescription>>& SceneDocuments::cache() {
  static std::map<std::string, std::shared_ptr<const SceneDescription>> documents;
  return documents;
}

std::shared_ptr<const SceneDescription> SceneDocuments::load(const std::string& path) {
  // Keyed by the resolved file, so changing the search paths never serves a stale document.
  const std::string fullPath = FileUtils::instance().fullPathFor(path);
  std::shared_ptr<const SceneDescription> scene;
  if (fullPath.empty()) {
    log("DOCUMENT: scene document \"%s\": not found", path.c_str());
  } else if (const auto cached = cache().find(fullPath); cached != cache().end()) {
    return cached->second;
  } else {
    scene = parseFile(path, fullPath);
  }
  if (!scene) {
    StrictMode::reportMissing(MissKind::Document, path);
    return nullptr;
  }
  // Reached with a good parse only. A failure is not cached, so the next load of that path tries
  // the file again and reports again.
  cache().emplace(fullPath, scene);
  return scene;
}

Node* SceneDocuments::createNode(const std::string& path) {
  const auto scene = load(path);
  return scene ? buildNodeTree(scene->root) : Node::create();
}

// A failed load falls back to one shared empty description, because Timeline asserts that it has
// one.
Timeline* SceneDocuments::createTimeline(const std::string& path) {
  static const auto kEmpty = std::make_shared<const TimelineDescription>();
  const auto scene = load(path);
  return Timeline::create(scene ? scene->timeline : kEmpty);
}

Timeline* SceneDocuments::runTimelinePaused(Node* node, const std::string& path) {
  Timeline* timeline = createTimeline(path);
  if (node) node->runAction(timeline);
  // Works whether or not the tracks are bound by now: the frame is remembered and startWithTarget
  // writes it on binding. Without a node the timeline is returned unbound.
  timeline->gotoFrameAndPause(0);
  return timeline;
}

// Existing timelines stay valid, since each holds its own shared pointer to its description.
void SceneDocuments::clearCache() {
  cache().clear();
}

std::size_t SceneDocuments::cachedDocuments() {
  return cache().size();
}

}  // namespace engine
