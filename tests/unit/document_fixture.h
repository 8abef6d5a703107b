// Document test fixture: an engine test with its own asset folder. Files written with
// writeFile/writePicture are found by relative path; parsed documents, textures and particle
// definitions are forgotten between tests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/strict_mode.h"
#include "engine/document/scene_documents.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/particle_definition.h"
#include "engine/scene/texture_cache.h"
#include "engine_fixture.h"

namespace engine {

class DocumentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "mb_documents_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    FileUtils& files = FileUtils::instance();
    savedRoot_ = files.resourceRoot();
    savedSearchPaths_ = files.searchPaths();
    files.setResourceRoot(dir_);
    files.clearSearchPaths();
    forgetCaches();
  }

  void TearDown() override {
    forgetCaches();
    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(savedRoot_);
    files.clearSearchPaths();
    for (const std::string& path : savedSearchPaths_) files.addSearchPath(path);
    std::filesystem::remove_all(dir_);
    EngineTest::TearDown();
  }

  void writeFile(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(dir_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // A plain opaque picture of the given size.
  void writePicture(const std::string& relative, int width, int height) const {
    const std::filesystem::path path = std::filesystem::path(dir_) / relative;
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0xff3366ccu);
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
  }

  // Wraps a root node and a timeline (JSON texts) into a whole document.
  static std::string document(const std::string& root, const std::string& timeline = "{}") {
    return R"({"format": "mirabloom-scene", "version": 1, "root": )" + root + R"(, "timeline": )" +
           timeline + "}";
  }

  // The names of the misses of one kind recorded so far; forgets every miss.
  static std::vector<std::string> takeMisses(MissKind kind) {
    std::vector<std::string> names;
    for (const AssetMiss& miss : StrictMode::misses()) {
      if (miss.kind == kind) names.push_back(miss.name);
    }
    StrictMode::clearMisses();
    return names;
  }

  const std::string& dir() const { return dir_; }

 private:
  static void forgetCaches() {
    SceneDocuments::clearCache();
    TextureCache::instance().removeAllTextures();
    ParticleDefinitions::instance().clear();
  }

  std::string dir_;
  std::string savedRoot_;
  std::vector<std::string> savedSearchPaths_;
};

}  // namespace engine
