// The dress-up station as a child plays it: the intro, the tray, the pages, putting pieces on,
// photos, home and next.
#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene.h"
#include "screens/wardrobe_station_fixture.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// Drives the dress-up station through the headless host with simulated taps and simulated time,
// then checks the scene graph, the sounds started and the saved settings. Every test begins at the
// station's entrance with no time run, so one that needs the tray or the exit buttons must first
// advance past the intro or the exit guard. Sound checks take the length of the started-sounds
// list as a mark and look only at what was added after it. Pictures are identified by file path,
// which is also how photo prints are found among the layer's children.
constexpr int kDressUp = 6;
const Vec2 kTrayOpen{882.52f, 299.69f};

class DressUpTest : public WardrobeStationTest {
 protected:
  // Opens the station but runs no time after that, so each test decides how much of the intro has
  // passed before its first touch.
  void SetUp() override {
    WardrobeStationTest::SetUp();
    openStation(kDressUp);
  }
  // Counts the prints that are direct children of the running layer, the scene's first child. The
  // path is built afresh on each call, so it follows a changed writable path. Successive photos
  // share one file name, so two prints on the layer count as 2.
  std::size_t photosShown() const {
    const std::string photo = FileUtils::instance().writablePath() + "GalleryImageName.png";
    std::size_t count = 0;
    for (Node* child :
         Director::instance().getRunningScene()->getChildren().front()->getChildren()) {
      auto* picture = dynamic_cast<Sprite*>(child);
      if (picture && picture->getPicturePath() == photo) ++count;
    }
    return count;
  }
};

TEST_F(DressUpTest, OpensWithTheStartTuneAndTheDefaultLook) {
  EXPECT_EQ(runningLayer(), "GamePlayScenceDressUp");
  ASSERT_FALSE(host().startedSounds().empty());
  EXPECT_EQ(host().startedSounds().front(), "sounds/dressUpstart.mp3");
  EXPECT_EQ(picture("@upperDress"), "DressUp/Girl/top.png");
  EXPECT_FALSE(node("@earring")->isVisible());
}

TEST_F(DressUpTest, CategoryButtonsWaitForTheIntro) {
  // The tap lands 0.3 s before the intro ends. The slide time is then run in full, so a tray that
  // had wrongly accepted the tap would already have reached its open position.
  host().advanceSeconds(kIntroSeconds - 0.3);
  const std::size_t mark = host().startedSounds().size();
  tapNode("@btn0");
  host().advanceSeconds(kTraySlideSeconds);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_NE(node("@grid")->getPosition(), kTrayOpen);

  host().advanceSeconds(0.3);
  openTray(0);
  EXPECT_EQ(node("@grid")->getPosition(), kTrayOpen);
  EXPECT_EQ(shownItems(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(soundsSince(mark).back(), "sounds/selection.mp3");
}

TEST_F(DressUpTest, EachCategoryChangesItsPartOfTheGirl) {
  struct Case {
    int category;
    int item;
    const char* target;
    const char* expected;
    const char* extraTarget;  // changes together with the target, same number
    const char* extraExpected;
  };
  const Case cases[] = {
      {0, 5, "@upperDress", "DressUp/Appleditem1/5.png", "@upperDress1", "DressUp/DressDown/5.png"},
      {1, 2, "@earring", "DressUp/Appleditem2/2.png", nullptr, nullptr},
      {2, 12, "@rightShoes", "DressUp/Appleditem3/12.png", "@leftShoes",
       "DressUp/leftShoes/12.png"},
      {3, 7, "@hairBand", "DressUp/Appleditem4/7.png", nullptr, nullptr},
      {4, 9, "@Neckle", "DressUp/Appleditem5/9.png", nullptr, nullptr},
  };
  host().advanceSeconds(kIntroSeconds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // All cases run in one session and pieces stay on between them, so the mark is taken anew to
    // keep an earlier case's sounds out of this one's checks.
    const std::size_t mark = host().startedSounds().size();
    chooseItem(c.category, c.item);
    EXPECT_EQ(picture(c.target), c.expected);
    EXPECT_TRUE(node(c.target)->isVisible());
    if (c.extraTarget) {
      EXPECT_EQ(picture(c.extraTarget), c.extraExpected);
    }
    const std::vector<std::string> sounds = soundsSince(mark);
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) {
      return startsWith(s, "sounds/DressUpSelection/");
    }));
    // Stops the test before back() is called on an empty list, which would be undefined behaviour.
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(startsWith(sounds.back(), "sounds/DressUpApply/")) << sounds.back();
    EXPECT_TRUE(shownItems(c.category).empty()) << "the tray closes after a choice";
  }
}

// Three thumbnails fill a page, so page p shows items 3p+1 to 3p+3: page 0 has 1 to 3 and page 3
// has 10 to 12.
TEST_F(DressUpTest, PageArrowsWrapBothWays) {
  host().advanceSeconds(kIntroSeconds);
  openTray(1);
  tapNode("@gridbtn2");
  EXPECT_EQ(shownItems(1), (std::vector<int>{10, 11, 12})) << "previous from page 0 is page 3";
  tapNode("@gridbtn1");
  EXPECT_EQ(shownItems(1), (std::vector<int>{1, 2, 3})) << "next from page 3 is page 0";
  for (int page = 1; page <= 4; ++page) tapNode("@gridbtn1");
  EXPECT_EQ(shownItems(1), (std::vector<int>{1, 2, 3})) << "four pages in a ring";
  // Four taps from page 0 end on page 0, which dead arrows would show as well. This fifth tap must
  // reach items 4 to 6, proving that the arrow still turns pages.
  tapNode("@gridbtn1");
  EXPECT_EQ(shownItems(1), (std::vector<int>{4, 5, 6}));
}

TEST_F(DressUpTest, ThumbnailsAreIgnoredWhileTheTrayIsClosed) {
  host().advanceSeconds(kIntroSeconds);
  // Every thumbnail is drawn until the tray first opens; touching one does nothing.
  ASSERT_TRUE(node(thumbnailName(0, 1))->isVisible());
  host().tap(centreOnScreen(node(thumbnailName(0, 1))));
  // Waits out the flight so that a piece wrongly taken would have arrived before the picture is
  // compared.
  host().advanceSeconds(kFlightSeconds);
  EXPECT_EQ(picture("@upperDress"), "DressUp/Girl/top.png");

  chooseItem(0, 2);
  // Closed again: where the tray showed its thumbnails, nothing answers.
  const std::size_t mark = host().startedSounds().size();
  // A fixed screen point is tapped because the thumbnails have left with the closed tray and their
  // own positions no longer mark the spot.
  host().tap(Vec2(882.29f, 412.31f));
  host().advanceSeconds(kFlightSeconds);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(picture("@upperDress"), "DressUp/Appleditem1/2.png");
}

TEST_F(DressUpTest, CameraWorksOnlyAfterTheFirstItemAndThenEveryTime) {
  host().advanceSeconds(kIntroSeconds);
  tapNode("@camera");
  host().advanceFrames(3);
  EXPECT_EQ(photosShown(), 0u);
  EXPECT_TRUE(node("@home")->isVisible());

  chooseItem(3, 4);
  for (std::size_t photo = 1; photo <= 2; ++photo) {
    const std::size_t mark = host().startedSounds().size();
    // Touch down and touch up are sent separately so that the hidden buttons can be seen before
    // the capture's frames run and bring them back.
    host().touchDown(centreOnScreen(node("@camera")));
    EXPECT_FALSE(node("@home")->isVisible()) << "the buttons leave the picture";
    host().touchUp();
    host().advanceFrames(3);
    EXPECT_EQ(soundsSince(mark),
              (std::vector<std::string>{"sounds/camera.mp3", "sounds/completion.mp3"}));
    // The first print is still a child of the layer after its flight, so the second round expects
    // 2, not 1.
    EXPECT_EQ(photosShown(), photo);
    for (const char* button : {"@home", "@next", "@camera", "@grid"}) {
      EXPECT_TRUE(node(button)->isVisible()) << button;
    }
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/GalleryImageName.png"));
    host().advanceSeconds(3.5);  // the picture has flown to the bottom edge
  }
}

TEST_F(DressUpTest, PhotoShowsAsATiltedFramedPrintAfterAShortFlash) {
  host().advanceSeconds(kIntroSeconds);
  chooseItem(3, 4);
  tapNode("@camera");
  host().advanceFrames(3);
  // Finds the first direct child of the layer with this picture, or null. The frame hangs under
  // the print, so it has to be reached through the print instead.
  auto shown = [&](const std::string& path) -> Sprite* {
    for (Node* child :
         Director::instance().getRunningScene()->getChildren().front()->getChildren()) {
      auto* sprite = dynamic_cast<Sprite*>(child);
      if (sprite && sprite->getPicturePath() == path) return sprite;
    }
    return nullptr;
  };
  Sprite* print = shown(FileUtils::instance().writablePath() + "GalleryImageName.png");
  ASSERT_NE(print, nullptr);
  EXPECT_NE(print->getRotation(), 0.0f);
  ASSERT_EQ(print->getChildren().size(), 1u);
  auto* frame = dynamic_cast<Sprite*>(print->getChildren().front());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getPicturePath(), "photoFrame.png");
  EXPECT_LT(frame->getLocalZOrder(), 0) << "behind the photo";
  // The frame's bounding box is in the print's own coordinates, so the print's tilt does not
  // affect this width comparison.
  EXPECT_GT(frame->getBoundingBox().size.width, print->getContentSize().width);
  ASSERT_NE(shown("photoFlash.png"), nullptr);
  host().advanceSeconds(0.4);
  EXPECT_EQ(shown("photoFlash.png"), nullptr) << "the flash is short";
}

TEST_F(DressUpTest, FailedCaptureBringsTheButtonsBack) {
  host().advanceSeconds(kIntroSeconds);
  chooseItem(0, 1);
  // A writable "directory" that is a plain file: nothing can be written there.
  std::ofstream(dataDir() + "/plain") << "x";
  // Switched only after the piece is on, since the camera needs a first item. The capture then has
  // to write beneath a plain file, which the file system refuses.
  FileUtils::instance().setWritablePath(dataDir() + "/plain/");
  tapNode("@camera");
  host().advanceFrames(3);
  // No child is left without a way on or home: the buttons are back, with no picture.
  for (const char* button : {"@home", "@next", "@camera"}) {
    EXPECT_TRUE(node(button)->isVisible()) << button;
  }
  EXPECT_EQ(photosShown(), 0u);
  // The touch lock is open again: the player can still change the look.
  chooseItem(0, 3);
  EXPECT_EQ(picture("@upperDress"), "DressUp/Appleditem1/3.png");
}

TEST_F(DressUpTest, HomeWritesTheStationNumberEvenWhenNothingWasDone) {
  host().advanceSeconds(kExitMenuGuardSeconds);
  tapNode("@home");
  // The default of -1 tells a missing key from a written 6. No time is run after the tap, so the
  // number must be stored by the tap itself, not later during the scene change.
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), kDressUp);
}

TEST_F(DressUpTest, NextLeadsOnToTheMealStation) {
  host().advanceSeconds(kExitMenuGuardSeconds);
  tapNode("@next");
  host().advanceSeconds(1.0);
  EXPECT_EQ(runningLayer(), "GamePlaySceneEating");
}

}  // namespace
