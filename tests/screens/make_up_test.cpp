// The make-up station: the same tray as the wardrobe, its own face items, the lipstick that
// moves the upper lip into place, and next leading on to the dress-up station.
#include "engine/platform/settings_store.h"
#include "screens/wardrobe_station_fixture.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kMakeUp = 5;
// The same place is expected after each lipstick, whatever the item and wherever the lip was
// before.
const Vec2 kLipInPlace{67.67f, -0.31f};
const Vec2 kTrayOpen{882.52f, 299.69f};

class MakeUpTest : public WardrobeStationTest {
 protected:
  void SetUp() override {
    WardrobeStationTest::SetUp();
    openStation(kMakeUp);
  }
};

TEST_F(MakeUpTest, OpensWithItsOwnTuneAndTrayAfterTheIntro) {
  EXPECT_EQ(runningLayer(), "GamePlayScenceMakeUp");
  EXPECT_EQ(host().startedSounds().front(), "sounds/MakeUpstart.mp3");
  tapNode("@btn2");
  // The test waits out a full slide before looking, so a tray that had answered the tap would
  // already have reached its open place.
  host().advanceSeconds(kTraySlideSeconds);
  EXPECT_NE(node("@grid")->getPosition(), kTrayOpen) << "no tray during the intro";
  host().advanceSeconds(kIntroSeconds);
  openTray(2);
  // Category 2 opens on its first three items; the rest of its items are not shown yet.
  EXPECT_EQ(shownItems(2), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(node(thumbnailName(2, 1))->getPosition(), Vec2(97.27f, 391.62f));
}

TEST_F(MakeUpTest, EachCategoryChangesItsPartOfTheFace) {
  struct Case {
    int category;
    int item;
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {0, 4, "@item0", "makeUp/Appleditem1/4.png"},
      {1, 8, "@item1", "makeUp/Appleditem2/8.png"},
      {2, 6, "@lip1", "makeUp/Appleditem3/6.png"},
      {3, 11, "@len", "makeUp/Appleditem4/11.png"},
      {4, 3, "@eyelashesBack", "makeUp/Appleditem5/3.png"},
  };
  // The tray stays shut during the intro, so no item could be chosen earlier.
  host().advanceSeconds(kIntroSeconds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The mark is taken for each case, so a voice line from the previous item cannot satisfy this
    // one. Only the last new sound is checked, which leaves room for others before it.
    const std::size_t mark = host().startedSounds().size();
    chooseItem(c.category, c.item);
    EXPECT_EQ(picture(c.target), c.expected);
    EXPECT_TRUE(node(c.target)->isVisible());
    const std::vector<std::string> sounds = soundsSince(mark);
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(startsWith(sounds.back(), "sounds/MakeUpExp/")) << sounds.back();
  }
}

TEST_F(MakeUpTest, LipstickColoursBothLipsAndMovesTheUpperLipEveryTime) {
  host().advanceSeconds(kIntroSeconds);
  // Two rounds are needed: the first ends with the lip pushed to (0, 0), so the second fails if
  // the station moves the lip only once. With item 2 the lower lip must show
  // makeUp/secondlip/2.png.
  for (int item : {2, 9}) {
    SCOPED_TRACE(item);
    chooseItem(2, item);
    EXPECT_EQ(node("@lip1")->getPosition(), kLipInPlace);
    EXPECT_EQ(picture("@lip2"), "makeUp/secondlip/" + std::to_string(item) + ".png");
    node("@lip1")->setPosition(0, 0);  // wherever it is, the next lipstick puts it back
  }
}

TEST_F(MakeUpTest, HomeWritesFive) {
  host().advanceSeconds(kExitMenuGuardSeconds);
  tapNode("@home");
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), kMakeUp);
}

TEST_F(MakeUpTest, NextGoesOnToTheDressUpStationBeforeAnythingIsDone) {
  // The value is compared with itself before and after, so the test holds for whatever was stored,
  // even for a missing key, which reads as -1 both times.
  const int pointer = SettingsStore::shared().getInt(keys::kHandPointerPosition, -1);
  host().advanceSeconds(kExitMenuGuardSeconds);
  tapNode("@next");
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlayScenceDressUp");
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), pointer)
      << "next is a skip, not progress";
}

}  // namespace
