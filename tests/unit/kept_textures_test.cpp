// Kept textures: the budget in pixel bytes, least recently used first out among the textures no
// screen holds, textures still shown never dropped (they would free nothing), and no texture
// served for a file that has changed since it was kept.
#include "engine/scene/kept_textures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/picture.h"

namespace engine {
namespace {

constexpr FileStamp kStamp{.size = 100, .modifiedNanoseconds = 5, .inode = 7, .device = 1};

// Textures of `pixels` x 1 pixels (4 bytes each) by name; holding one stands for a screen that
// shows it.
class KeptTexturesTest : public ::testing::Test {
 protected:
  Texture* texture(const std::string& name, int pixels = 10) {
    auto picture = std::make_shared<Picture>();
    picture->width = pixels;
    picture->height = 1;
    picture->pixels.resize(std::size_t(pixels) * 4);
    Ref<Texture>& held = shown_[name];
    held = new Texture(std::move(picture), name);
    held->release();
    return held.get();
  }
  // The screen that showed it has gone.
  void letGo(const std::string& name) { shown_.erase(name); }
  // Keeps a texture that no screen shows.
  void keepUnshown(KeptTextures& kept, const std::string& name, int pixels = 10) {
    kept.keep(name, kStamp, texture(name, pixels));
    letGo(name);
  }

  std::map<std::string, Ref<Texture>> shown_;
};

TEST_F(KeptTexturesTest, TheLeastRecentlyUsedOfThoseNoScreenShowsGoFirst) {
  KeptTextures kept(3 * 40);  // three textures of ten pixels
  for (const char* name : {"a", "b", "c"}) keepUnshown(kept, name);
  EXPECT_NE(kept.find("a", kStamp), nullptr);  // a is now the most recent
  keepUnshown(kept, "d");
  EXPECT_EQ(kept.find("b", kStamp), nullptr);
  for (const char* name : {"a", "c", "d"}) EXPECT_NE(kept.find(name, kStamp), nullptr) << name;
  EXPECT_EQ(kept.bytes(), 120u);

  keepUnshown(kept, "wide", 20);  // makes room for itself
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.bytes(), 120u);
  kept.keep("too wide", kStamp, texture("too wide", 31));
  EXPECT_FALSE(kept.contains("too wide")) << "larger than the whole budget";

  kept.setBudget(80);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_NE(kept.find("wide", kStamp), nullptr);
  kept.setBudget(0);
  EXPECT_EQ(kept.size(), 0u);
  EXPECT_EQ(kept.bytes(), 0u);
}

TEST_F(KeptTexturesTest, TexturesAScreenStillShowsStayUntilItGoes) {
  KeptTextures kept(3 * 40);
  keepUnshown(kept, "left behind");
  kept.keep("old screen", kStamp, texture("old screen"));
  kept.keep("new screen", kStamp, texture("new screen"));
  kept.keep("new screen 2", kStamp, texture("new screen 2"));
  // Over budget, the one nobody shows went first, though it was not the oldest shown.
  EXPECT_FALSE(kept.contains("left behind"));
  kept.keep("new screen 3", kStamp, texture("new screen 3"));
  EXPECT_EQ(kept.size(), 4u) << "all shown: dropping one would free nothing";
  EXPECT_EQ(kept.bytes(), 160u);

  letGo("old screen");
  kept.trim();
  EXPECT_FALSE(kept.contains("old screen"));
  EXPECT_EQ(kept.bytes(), 120u);
  kept.trim();
  EXPECT_EQ(kept.size(), 3u) << "within budget: nothing more goes";
}

TEST_F(KeptTexturesTest, AChangedFileIsNotServedAndItsTextureGoes) {
  const FileStamp changes[] = {
      {.size = 101, .modifiedNanoseconds = 5, .inode = 7, .device = 1},
      {.size = 100, .modifiedNanoseconds = 6, .inode = 7, .device = 1},
      {.size = 100, .modifiedNanoseconds = 5, .inode = 8, .device = 1},
      {.size = 100, .modifiedNanoseconds = 5, .inode = 7, .device = 2},
  };
  for (const FileStamp& changed : changes) {
    KeptTextures kept(1000);
    keepUnshown(kept, "photo");
    EXPECT_EQ(kept.find("photo", changed), nullptr);
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.bytes(), 0u);
  }
  KeptTextures kept(1000);
  keepUnshown(kept, "photo");
  keepUnshown(kept, "photo", 20);  // kept again: replaced, not counted twice
  EXPECT_EQ(kept.bytes(), 80u);
}

}  // namespace
}  // namespace engine
