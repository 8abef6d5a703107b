// Scene documents: loading and building a 300-node document with a 20-track timeline, cold
// (read and parse) and warm (parsed copy cached); and one frame of a timeline playing 100 tracks.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/release_pool.h"
#include "engine/document/scene_documents.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/node.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A folder of bench documents and one picture, used as the resource root while it lives.
class BenchAssets {
 public:
  BenchAssets() {
    std::string pattern = fs::temp_directory_path() / "document-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    root_ = pattern;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(surface, (root_ / "pic.png").c_str());
    SDL_FreeSurface(surface);
    FileUtils::instance().setResourceRoot(root_.string());
    setLogToStandardError(false);
  }
  ~BenchAssets() { fs::remove_all(root_); }

  void write(const char* name, const std::string& text) const {
    std::ofstream(root_ / name) << text;
  }

 private:
  fs::path root_;
};

// `groups` bones of (one bone, two sprites) under the root, and a timeline whose `tracks`
// tracks each move one bone over two keys, all in one looping animation.
std::string benchDocument(int groups, int tracks) {
  std::string nodes;
  for (int i = 0; i < groups; ++i) {
    if (i) nodes += ",";
    const std::string n = std::to_string(i);
    nodes += R"({"name": "bone)" + n + R"(", "position": [)" + n + R"(, 10], "children": [
        {"type": "sprite", "name": "a", "picture": "pic.png", "scale": 0.5},
        {"type": "sprite", "name": "b", "picture": "pic.png", "rotation": 30}]})";
  }
  std::string trackList;
  for (int i = 0; i < tracks; ++i) {
    if (i) trackList += ",";
    trackList +=
        R"({"target": "bone)" + std::to_string(i % groups) +
        R"(", "property": "position", "keys": [[0, [0, 0]], [60, [100, 50], "sineInOut"], [120, [0, 0]]]})";
  }
  return R"({"format": "mirabloom-scene", "version": 1, "root": {"name": "root", "children": [)" +
         nodes + R"(]}, "timeline": {"animations": {"all": [0, 120]}, "tracks": [)" + trackList +
         "]}}";
}

void loadAndBuild(benchmark::State& state, bool cold) {
  BenchAssets assets;
  assets.write("big.csb", benchDocument(100, 20));  // 1 root + 100 bones + 200 sprites
  SceneDocuments::createNode("big.csb");            // warms the texture cache
  for (auto _ : state) {
    if (cold) SceneDocuments::clearCache();
    Node* node = SceneDocuments::createNode("big.csb");
    node->runAction(SceneDocuments::createTimeline("big.csb"));
    benchmark::DoNotOptimize(node);
    ReleasePool::instance().drain();
  }
  SceneDocuments::clearCache();
}

void BM_LoadDocumentCold(benchmark::State& state) {
  loadAndBuild(state, true);
}
BENCHMARK(BM_LoadDocumentCold)->Unit(benchmark::kMicrosecond);

void BM_LoadDocumentWarm(benchmark::State& state) {
  loadAndBuild(state, false);
}
BENCHMARK(BM_LoadDocumentWarm)->Unit(benchmark::kMicrosecond);

void BM_TimelineFrame100Tracks(benchmark::State& state) {
  BenchAssets assets;
  assets.write("tracks.csb", benchDocument(100, 100));
  Ref<Node> node = SceneDocuments::createNode("tracks.csb");
  Ref<Timeline> timeline = SceneDocuments::createTimeline("tracks.csb");
  node->runAction(timeline);
  timeline->play("all", true);
  for (auto _ : state) timeline->step(1.0 / 30);
  node->stopAllActions();
  SceneDocuments::clearCache();
}
BENCHMARK(BM_TimelineFrame100Tracks)->Unit(benchmark::kMicrosecond);

}  // namespace
