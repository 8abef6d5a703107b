// Fixture for the touch widgets and effects (menus, buttons, progress bars, particles): the
// engine fixture plus a fresh resource root where a test writes the pictures and particle
// definitions it needs, and empty texture and definition caches.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/scene/particle_definition.h"
#include "engine/scene/texture_cache.h"
#include "engine_fixture.h"

namespace engine {

class WidgetTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    char pattern[] = "/tmp/mb_widgets_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    savedRoot_ = FileUtils::instance().resourceRoot();
    FileUtils::instance().setResourceRoot(root_);
    forgetAssets();
  }

  void TearDown() override {
    EngineTest::TearDown();
    forgetAssets();
    FileUtils::instance().setResourceRoot(savedRoot_);
    std::filesystem::remove_all(root_);
  }

  // A width × height picture of one colour at a path under the resource root.
  void writePicture(const std::string& path, int width, int height) const {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + path).parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(surface, (root_ + "/" + path).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
  }

  void writeFile(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + path).parent_path());
    std::ofstream(root_ + "/" + path, std::ios::binary) << text;
  }

 private:
  static void forgetAssets() {
    TextureCache::instance().removeAllTextures();
    ParticleDefinitions::instance().clear();
  }

  std::string root_;
  std::string savedRoot_;
};

}  // namespace engine
