// Texture cache and sprites: sharing decoded pictures, missing and broken pictures (null, a
// strict-mode miss, an empty placeholder sprite), and forgetting textures.
#include "engine/scene/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureCacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* base = std::getenv("MB_TEST_TMP");
    std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "pics-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    saved_ = FileUtils::instance();
    FileUtils::instance().clearSearchPaths();
    FileUtils::instance().setResourceRoot(dir_.string());
    cache().removeAllTextures();
  }
  void TearDown() override {
    cache().removeAllTextures();
    FileUtils::instance() = saved_;
    fs::remove_all(dir_);
    EngineTest::TearDown();
  }

  void writePng(const std::string& name, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
    ASSERT_EQ(IMG_SavePNG(surface, (dir_ / name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
  }
  static TextureCache& cache() { return TextureCache::instance(); }
  static std::vector<std::string> missedPictures() {
    std::vector<std::string> names;
    for (const AssetMiss& miss : StrictMode::misses()) {
      if (miss.kind == MissKind::Picture) names.push_back(miss.name);
    }
    return names;
  }

  fs::path dir_;
  FileUtils saved_;
};

TEST_F(TextureCacheTest, DecodesOnceAndSharesTheTexture) {
  writePng("red.png", 12, 7);
  Texture* texture = cache().addImage("red.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 12);
  EXPECT_EQ(texture->height(), 7);
  EXPECT_EQ(cache().addImage("red.png"), texture);
  EXPECT_EQ(cache().addImage((dir_ / "red.png").string()), texture);  // same file, same key
  EXPECT_EQ(cache().size(), 1u);

  Sprite* sprite = Sprite::create("red.png");
  EXPECT_EQ(sprite->getTexture(), texture);
  EXPECT_EQ(sprite->getContentSize(), (Size{12, 7}));
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullAndAStrictMiss) {
  std::ofstream(dir_ / "broken.png") << "not a picture";
  EXPECT_EQ(cache().addImage("absent.png"), nullptr);
  EXPECT_EQ(cache().addImage("broken.png"), nullptr);
  EXPECT_EQ(cache().size(), 0u);
  EXPECT_EQ(missedPictures(), (std::vector<std::string>{"absent.png", "broken.png"}));
}

TEST_F(TextureCacheTest, SpriteOfAMissingPictureIsAnEmptyPlaceholder) {
  writePng("ok.png", 4, 4);
  Sprite* sprite = Sprite::create("absent.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getContentSize(), (Size{0, 0}));
  EXPECT_EQ(sprite->getPicturePath(), "absent.png");
  EXPECT_EQ(missedPictures(), (std::vector<std::string>{"absent.png"}));

  EXPECT_TRUE(sprite->setTexture("ok.png"));
  EXPECT_EQ(sprite->getContentSize(), (Size{4, 4}));
  EXPECT_FALSE(sprite->setTexture("gone.png"));  // switching to a missing picture empties it
  EXPECT_EQ(sprite->getContentSize(), (Size{0, 0}));
  EXPECT_EQ(sprite->getTexture(), nullptr);

  DrawList list;
  sprite->visit(list, AffineTransform::identity(), 255);
  EXPECT_TRUE(list.commands().empty());  // nothing to draw, nothing to crash on
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSpritesStillShow) {
  writePng("held.png", 2, 2);
  writePng("loose.png", 3, 3);
  Ref<Sprite> sprite = Sprite::create("held.png");
  WeakRef<Texture> loose = cache().addImage("loose.png");
  ReleasePool::instance().drain();
  cache().removeUnusedTextures();
  EXPECT_EQ(cache().size(), 1u);
  EXPECT_FALSE(loose);
  EXPECT_EQ(cache().addImage("held.png"), sprite->getTexture());
}

TEST_F(TextureCacheTest, RemoveAllForgetsEveryTextureButSpritesKeepTheirs) {
  writePng("pic.png", 5, 6);
  Ref<Sprite> sprite = Sprite::create("pic.png");
  WeakRef<Texture> shown = sprite->getTexture();
  cache().removeAllTextures();
  EXPECT_EQ(cache().size(), 0u);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), 5);
  Texture* reloaded = cache().addImage("pic.png");
  EXPECT_NE(reloaded, shown.get());  // decoded afresh
  sprite.reset();
  ReleasePool::instance().drain();
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace engine
