// Fuzzes the scene document parser, and with every document it accepts builds the node tree and
// plays each animation of its timeline on it for a few frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/release_pool.h"
#include "engine/document/node_builder.h"
#include "engine/document/scene_parser.h"
#include "engine/document/timeline.h"
#include "engine/scene/node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  static const bool quiet = (setLogToStandardError(false), true);
  (void)quiet;
  ParseReport report;
  auto scene =
      parseSceneDocument(std::string_view(reinterpret_cast<const char*>(data), size), report);
  if (scene) {
    Ref<Node> root = buildNodeTree(scene->root);
    Ref<Timeline> timeline = Timeline::create(scene->timeline);
    root->runAction(timeline);
    timeline->gotoFrameAndPause(timeline->getLength() / 2);
    for (const auto& [name, range] : scene->timeline->animations) {
      timeline->play(name, range.start % 2 == 0);
      for (int i = 0; i < 4; ++i) timeline->step(1.0 / 30);
    }
    root->stopAllActions();
  }
  ReleasePool::instance().drain();
  return 0;
}
