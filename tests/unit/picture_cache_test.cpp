// Decoded-picture cache: the budget in pixel bytes, least recently used first out, and no
// picture served for a file that has changed since it was decoded.
#include "engine/scene/picture_cache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A picture of `pixels` pixels (4 bytes each).
std::shared_ptr<const Picture> picture(int pixels) {
  auto made = std::make_shared<Picture>();
  made->width = pixels;
  made->height = 1;
  made->pixels.resize(std::size_t(pixels) * 4);
  return made;
}

constexpr FileStamp kStamp{.size = 100, .modifiedNanoseconds = 5, .inode = 7, .device = 1};

TEST(PictureCache, TheLeastRecentlyUsedGoFirstWhenTheBudgetIsFull) {
  PictureCache cache(3 * 40);  // three pictures of ten pixels
  for (const char* path : {"a", "b", "c"}) cache.keep(path, kStamp, picture(10));
  EXPECT_NE(cache.find("a", kStamp), nullptr);  // a is now the most recent
  cache.keep("d", kStamp, picture(10));
  EXPECT_EQ(cache.find("b", kStamp), nullptr);
  for (const char* path : {"a", "c", "d"}) EXPECT_NE(cache.find(path, kStamp), nullptr) << path;
  EXPECT_EQ(cache.bytes(), 120u);

  cache.keep("wide", kStamp, picture(20));  // makes room for itself
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.bytes(), 120u);
  cache.keep("too wide", kStamp, picture(31));
  EXPECT_EQ(cache.find("too wide", kStamp), nullptr) << "larger than the whole budget";

  cache.setBudget(80);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_NE(cache.find("wide", kStamp), nullptr);
  cache.setBudget(0);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(PictureCache, AChangedFileIsNotServedAndItsPictureGoes) {
  const FileStamp changes[] = {
      {.size = 101, .modifiedNanoseconds = 5, .inode = 7, .device = 1},
      {.size = 100, .modifiedNanoseconds = 6, .inode = 7, .device = 1},
      {.size = 100, .modifiedNanoseconds = 5, .inode = 8, .device = 1},
      {.size = 100, .modifiedNanoseconds = 5, .inode = 7, .device = 2},
  };
  for (const FileStamp& changed : changes) {
    PictureCache cache(1000);
    cache.keep("photo", kStamp, picture(10));
    EXPECT_EQ(cache.find("photo", changed), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
  }
  PictureCache cache(1000);
  cache.keep("photo", kStamp, picture(10));
  cache.keep("photo", kStamp, picture(20));  // kept again: replaced, not counted twice
  EXPECT_EQ(cache.bytes(), 80u);
}

// Pictures on their way count from the start: a screen's decodes push the old pictures out as
// they are asked for, so the cache and the screen's new pixels never add up past the budget.
TEST(PictureCache, PicturesBeingDecodedMakeRoomBeforeTheyArrive) {
  PictureCache cache(3 * 40);
  for (const char* path : {"a", "b", "c"}) cache.keep(path, kStamp, picture(10));
  cache.reserve(2 * 40);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_NE(cache.find("c", kStamp), nullptr) << "the most recent stays";

  cache.unreserve(40);
  cache.keep("d", kStamp, picture(10));
  cache.unreserve(40);
  cache.keep("e", kStamp, picture(10));
  EXPECT_EQ(cache.bytes(), 120u);
  EXPECT_EQ(cache.reserved(), 0u);

  cache.reserve(10 * 40);  // more than the whole budget: nothing older stays
  EXPECT_EQ(cache.size(), 0u);
  cache.clear();
  EXPECT_EQ(cache.reserved(), 0u) << "forgotten with the pictures";
  cache.keep("f", kStamp, picture(10));
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace engine
