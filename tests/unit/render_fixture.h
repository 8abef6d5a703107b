// Rendering test fixture: a reset director drawing into a headless renderer, a fresh folder that
// is both the resource root and the writable directory, and helpers that write small pictures
// and read pixels in design points.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/strict_mode.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/headless_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"

namespace engine {

// A solid rectangle of its content size: the untextured path of the renderer.
class ColorQuad : public Node {
 public:
  static ColorQuad* create(Color4B color, Size size) {
    ColorQuad* quad = makeAutoreleased<ColorQuad>();
    quad->color_ = color;
    quad->setContentSize(size);
    quad->setAnchorPoint({0.5f, 0.5f});
    return quad;
  }
  void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override {
    Color4B color = color_;
    color.a = static_cast<uint8_t>(unsigned(color.a) * opacity / 255);
    const Size size = getContentSize();
    list.addQuad(nullptr, nodeToWorld, Rect(0, 0, size.width, size.height), Rect(0, 0, 1, 1),
                 color);
  }

 private:
  Color4B color_;
};

inline constexpr Color4B kBlack{0, 0, 0, 255};
inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kGreen{0, 255, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};
inline constexpr Color4B kWhite{255, 255, 255, 255};

class RenderTest : public ::testing::Test {
 protected:
  // Half the design size in each direction, so every test also checks the stretch.
  static constexpr int kOutputWidth = 480;
  static constexpr int kOutputHeight = 320;

  void SetUp() override {
    resetEngineState();
    StrictMode::setEnabled(true);
    StrictMode::clearMisses();
    std::string pattern = (std::filesystem::temp_directory_path() / "render-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    FileUtils::instance().setResourceRoot(dir_.string());
    FileUtils::instance().setWritablePath(dir_.string() + "/");
    renderer_ = HeadlessRenderer::create(kOutputWidth, kOutputHeight);
    ASSERT_NE(renderer_, nullptr);
    Director::instance().setRenderer(renderer_.get());
  }

  void TearDown() override {
    resetEngineState();  // textures hold the renderer's copies: they go before it does
    Director::instance().setRenderer(nullptr);
    renderer_.reset();
    EXPECT_TRUE(StrictMode::misses().empty());
    std::filesystem::remove_all(dir_);
  }

  // Writes a w x h picture of one colour into the test folder; returns its name.
  std::string writePicture(const std::string& name, int w, int h, Color4B color) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    EXPECT_EQ(IMG_SavePNG(surface, (dir_ / name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return name;
  }

  // Writes a w x h picture in four quadrants (top left, top right, bottom left, bottom right
  // as the picture is seen); returns its name.
  std::string writeQuadrants(const std::string& name, int w, int h, Color4B topLeft,
                             Color4B topRight, Color4B bottomLeft, Color4B bottomRight) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const Color4B colours[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int i = 0; i < 4; ++i) {
      const SDL_Rect quadrant{(i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2};
      const Color4B c = colours[i];
      SDL_FillRect(surface, &quadrant, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
    }
    EXPECT_EQ(IMG_SavePNG(surface, (dir_ / name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return name;
  }

  static Scene* runScene() {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    return scene;
  }

  // Runs one frame that draws (headless frames are drawn on demand).
  static void drawFrame() {
    Director::instance().requestFrame();
    Director::instance().mainLoop();
  }

  // The pixel showing a design point.
  Color4B pixelAtDesign(Vec2 point) const {
    const int x = static_cast<int>(point.x * kOutputWidth / 960);
    const int y = static_cast<int>((640 - point.y) * kOutputHeight / 640);
    return renderer_->pixelAt(x, y);
  }

  std::filesystem::path dir_;
  std::unique_ptr<HeadlessRenderer> renderer_;
};

// Channels within a small tolerance (blending rounds differently per renderer).
inline ::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance = 3) {
  auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "colour (" << int(actual.r) << "," << int(actual.g) << ","
                                       << int(actual.b) << "), expected (" << int(expected.r) << ","
                                       << int(expected.g) << "," << int(expected.b) << ")";
}

}  // namespace engine
