// Texture cache and sprites: sharing decoded pictures, missing and broken pictures (null, a
// strict-mode miss with the reason, an empty placeholder sprite), clearing the table while the
// textures stay kept, and pictures decoded on worker threads.
#include "engine/scene/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/picture.h"
#include "engine/platform/png_file.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test its own picture directory and an empty cache. The cache has two layers: the
// table that addImage looks in, and the textures kept beneath it within a byte budget. Clearing
// the table alone leaves the second layer, which several tests depend on.
class TextureCacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* base = std::getenv("MB_TEST_TMP");
    std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "pics-XXXXXX";
    // mkdtemp writes the directory's name over the X's, so it needs the string's own writable
    // buffer, and the name is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A copy of the whole object, so that TearDown brings back the search paths as well as the
    // resource root.
    saved_ = FileUtils::instance();
    FileUtils::instance().clearSearchPaths();
    FileUtils::instance().setResourceRoot(dir_.string());
    cache().removeAllTextures();
    // Without this, a texture kept from an earlier test could outlive the cleared table.
    cache().forgetPictures();
    threads_ = cache().decodeThreads();
  }
  void TearDown() override {
    cache().removeAllTextures();
    cache().forgetPictures();
    // Tests change the thread count and the budget of the shared cache; left at 0 they would alter
    // how later tests decode and keep pictures.
    cache().setDecodeThreads(threads_);
    cache().setPictureBudget(TextureCache::kDefaultPictureBudget);
    FileUtils::instance() = saved_;
    fs::remove_all(dir_);
    EngineTest::TearDown();
  }

  // Written as the engine writes pictures: complete, then renamed into place.
  void writePng(const std::string& name, int width, int height, uint8_t red = 200) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // Only red varies between pictures, which lets firstRed tell one written file from another.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, 40, 40, 255));
    ASSERT_TRUE(savePngFile(surface, (dir_ / name).string()));
    SDL_FreeSurface(surface);
  }
  // Writes bytes as they are, for damaged pictures. The temporary stream is closed at the end of
  // the statement, so the file is complete when the next line asks for it.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Lets every decode in progress finish and hands its result to the cache.
  static void settle() {
    // The order matters: waiting for the workers first makes sure their results are in the queue
    // when it is drained.
    cache().finishDecoding();
    MainThreadQueue::instance().drain();
  }
  // picture() waits for a decode still in progress. In the RGBA32 format the first byte of a pixel
  // is its red.
  static uint8_t firstRed(Texture* texture) { return texture->picture()->pixels.at(0); }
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
  int threads_ = 0;
};

TEST_F(TextureCacheTest, DecodesOnceAndSharesTheTexture) {
  writePng("red.png", 12, 7);
  Texture* texture = cache().addImage("red.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 12);
  EXPECT_EQ(texture->height(), 7);
  // Asking by plain name, by full path and through a sprite all lead to the one table entry.
  EXPECT_EQ(cache().addImage("red.png"), texture);
  EXPECT_EQ(cache().addImage((dir_ / "red.png").string()), texture);  // same file, same key
  EXPECT_EQ(cache().size(), 1u);

  Sprite* sprite = Sprite::create("red.png");
  EXPECT_EQ(sprite->getTexture(), texture);
  EXPECT_EQ(sprite->getContentSize(), (Size{12, 7}));
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullAndAStrictMiss) {
  // The text has no PNG header, so addImage refuses it at once and needs no decode to find out.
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
  // A strong reference keeps the sprite, and with it the texture, when the pool is drained. The
  // loose texture gets only a weak one, which shows whether something else holds it.
  Ref<Sprite> sprite = Sprite::create("held.png");
  WeakRef<Texture> loose = cache().addImage("loose.png");
  // Freshly made objects are still held by the release pool; until it lets go, the loose texture
  // would count as used.
  ReleasePool::instance().drain();
  cache().removeUnusedTextures();
  EXPECT_EQ(cache().size(), 1u);
  EXPECT_EQ(cache().addImage("held.png"), sprite->getTexture());
  EXPECT_TRUE(loose) << "kept beneath the table";
  EXPECT_EQ(cache().addImage("loose.png"), loose.get());
}

TEST_F(TextureCacheTest, RemoveAllForgetsTheTableButNotTheTexturesShownOrKept) {
  writePng("pic.png", 5, 6);
  Ref<Sprite> sprite = Sprite::create("pic.png");
  WeakRef<Texture> shown = sprite->getTexture();
  cache().removeAllTextures();
  EXPECT_EQ(cache().size(), 0u);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), 5);
  EXPECT_EQ(cache().addImage("pic.png"), shown.get()) << "kept beneath the table";

  // Kept nothing, a texture lives as long as its sprites.
  cache().setPictureBudget(0);
  // Each remaining holder has to let go before the texture can die: the table, the sprite, the
  // release pool and, through trimKept with a budget of 0, the kept textures.
  cache().removeAllTextures();
  sprite.reset();
  ReleasePool::instance().drain();
  cache().trimKept();
  EXPECT_FALSE(shown);
}

TEST_F(TextureCacheTest, UndecodablePicturesAreRefusedWithTheLibrarysReason) {
  writePng("whole.png", 64, 64);
  std::string png = readFile("whole.png");
  // The first 33 bytes are the 8-byte PNG signature and the 25-byte header chunk. Width and height
  // are the 4-byte big-endian numbers at offsets 16 and 20; 0x000186a0 is 100000. The length is
  // passed to the string because the bytes begin with a zero.
  std::string huge = png.substr(0, 33);
  huge.replace(16, 8, std::string("\0\x01\x86\xa0\0\x01\x86\xa0", 8));  // 100000 x 100000
  const struct {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"huge.png", huge, "100000 x 100000 is larger than 4096 on a side"},
      {"cut.png", png.substr(0, png.size() - 30), "the file ends early"},
      {"text.png", "not a picture", "not a PNG file"},
  };
  std::vector<std::string> lines;
  const int sink = addLogSink([&](const std::string& line) { lines.push_back(line); });
  // With no workers the whole decode happens in the call, so even "cut.png", whose header is
  // sound, comes back as null. With workers it would first give a texture.
  cache().setDecodeThreads(0);  // refused inside addImage
  for (const auto& c : cases) {
    writeFile(c.name, c.bytes);
    EXPECT_EQ(cache().addImage(c.name), nullptr) << c.name;
    ASSERT_FALSE(StrictMode::misses().empty()) << c.name;
    const AssetMiss& miss = StrictMode::misses().back();
    EXPECT_EQ(miss.kind, MissKind::Picture);
    EXPECT_EQ(miss.name, c.name);
    EXPECT_EQ(miss.reason, c.reason) << c.name;
    EXPECT_EQ(lines.back(), "CANNOT DECODE picture: " + std::string(c.name) + ": " + c.reason);
  }
  // The sink writes to a local vector and must be gone before that vector is.
  removeLogSink(sink);
  EXPECT_EQ(cache().size(), 0u);
  StrictMode::clearMisses();
}

TEST_F(TextureCacheTest, APictureFailingOnAWorkerIsAnEmptyTextureReportedOnTheMainThread) {
  writePng("whole.png", 64, 64);
  const std::string png = readFile("whole.png");
  writeFile("cut.png", png.substr(0, png.size() - 30));
  // The reference keeps the failed texture readable after the cache has dropped it from its table.
  Ref<Texture> texture = cache().addImage("cut.png");
  ASSERT_NE(texture, nullptr) << "the header is sound";
  EXPECT_EQ(texture->width(), 64);
  // Only waits for the worker. The miss is recorded when the queue is drained, so the list is
  // still empty in between.
  cache().finishDecoding();
  EXPECT_TRUE(StrictMode::misses().empty()) << "reported by the main thread, not the worker";
  MainThreadQueue::instance().drain();
  ASSERT_EQ(StrictMode::misses().size(), 1u);
  EXPECT_EQ(StrictMode::misses()[0].reason, "the file ends early");
  EXPECT_EQ(texture->picture(), nullptr);
  EXPECT_EQ(texture->surface(), nullptr);
  EXPECT_EQ(cache().size(), 0u) << "a later request reads the file again";
  StrictMode::clearMisses();
}

TEST_F(TextureCacheTest, TexturesStayKeptWhenTheTableIsCleared) {
  writePng("kept.png", 8, 8);
  Texture* shown = cache().addImage("kept.png");
  const Picture* decoded = shown->picture();
  settle();
  cache().removeAllTextures();
  // After this neither the table nor the pool holds the texture, so getting the same pointer back
  // shows that the kept layer held it.
  ReleasePool::instance().drain();
  Texture* again = cache().addImage("kept.png");
  EXPECT_EQ(again, shown) << "the same texture, with any upload a painter made of it";
  EXPECT_EQ(again->picture(), decoded) << "the same pixels, not decoded again";
  EXPECT_EQ(cache().kept().size(), 1u);
  // Kept textures are counted by their decoded size, 8 x 8 pixels of 4 bytes, so 256 bytes.
  EXPECT_EQ(cache().kept().bytes(), 8u * 8 * 4);

  cache().setPictureBudget(0);
  cache().removeAllTextures();
  ReleasePool::instance().drain();
  cache().trimKept();  // as the frame loop does once a screen has gone
  EXPECT_EQ(cache().kept().size(), 0u);
  // With nothing kept, the picture is read from its file again and is usable as before; it just
  // takes no place among the kept ones.
  EXPECT_NE(cache().addImage("kept.png")->picture(), nullptr);
  settle();
  EXPECT_EQ(cache().kept().size(), 0u) << "a budget of none keeps nothing";
}

// A picture takes its room in the budget as it is asked for, before it is decoded: the kept
// textures of screens gone make room at once; one that cannot be decoded gives its room back.
TEST_F(TextureCacheTest, APictureTakesItsRoomInTheBudgetWhenAskedFor) {
  constexpr std::size_t kPicture = 8 * 8 * 4;
  // Room for two pictures, 512 bytes.
  cache().setPictureBudget(2 * kPicture);
  for (const char* name : {"a.png", "b.png", "c.png"}) writePng(name, 8, 8);
  // 60 bytes hold the complete header, so the picture has a size and takes its room before its
  // decode fails.
  writeFile("cut.png", readFile("a.png").substr(0, 60));
  cache().addImage("a.png");
  cache().addImage("b.png");
  settle();
  cache().removeAllTextures();  // a new screen
  EXPECT_EQ(cache().kept().size(), 2u);

  // With a and b kept, a third picture would make 768 bytes, so a goes and b and c fill the 512.
  // The checks come before settle because the room is taken at the request.
  cache().addImage("c.png");
  EXPECT_FALSE(cache().kept().contains((dir_ / "a.png").string())) << "the oldest went";
  EXPECT_EQ(cache().kept().bytes(), 2 * kPicture);
  settle();

  // This request needs 256 bytes too, so b has to go. When the decode fails its share is returned,
  // leaving the 256 bytes of c, which is still in the table.
  cache().addImage("cut.png");
  settle();
  EXPECT_EQ(cache().kept().bytes(), kPicture) << "a failed decode gives its room back";
  EXPECT_TRUE(cache().kept().contains((dir_ / "c.png").string())) << "the screen's own stays";
  StrictMode::clearMisses();
}

TEST_F(TextureCacheTest, APictureWhoseFileChangedIsDecodedAfresh) {
  writePng("photo.png", 4, 4, 10);
  EXPECT_EQ(firstRed(cache().addImage("photo.png")), 10);
  settle();
  cache().removeAllTextures();
  // Name and dimensions match the kept texture, so neither can show that it is out of date;
  // serving it would give 10 instead of 250.
  writePng("photo.png", 4, 4, 250);  // the same size, written again as a capture is
  EXPECT_EQ(firstRed(cache().addImage("photo.png")), 250);
  settle();
  cache().removeAllTextures();
  // The file has not changed since the last request, and the older picture must not come back.
  EXPECT_EQ(firstRed(cache().addImage("photo.png")), 250);
}

TEST_F(TextureCacheTest, PicturesDecodedOnWorkersHaveTheirSizeAtOnce) {
  // Widths run from 10 to 21, so a result handed to the wrong texture would show.
  for (int i = 0; i < 12; ++i) writePng(std::to_string(i) + ".png", 10 + i, 20);
  std::vector<Ref<Texture>> textures;
  for (int i = 0; i < 12; ++i) textures.emplace_back(cache().addImage(std::to_string(i) + ".png"));
  for (int i = 0; i < 12; ++i) {
    // The width comes from the header read in addImage, so it can be asked for while the pixels
    // are still being decoded.
    EXPECT_EQ(textures[i]->width(), 10 + i);
    ASSERT_NE(textures[i]->picture(), nullptr);  // waits for its decode
    EXPECT_EQ(textures[i]->picture()->width, 10 + i);
    EXPECT_EQ(firstRed(textures[i].get()), 200);
  }
  settle();
  // Together they take 186 x 20 x 4 = 14880 bytes, which the default budget holds without dropping
  // one.
  EXPECT_EQ(cache().kept().size(), 12u);
  EXPECT_TRUE(StrictMode::misses().empty());
}

}  // namespace
}  // namespace engine
