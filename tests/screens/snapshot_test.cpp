// The snapshot scene: the photo over the whole screen, the two pulsing items, home to the main
// menu, replay to the cake station, a photo that cannot be read, and its exit dialog.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/strict_mode.h"
#include "engine/platform/png_file.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/sprite.h"
#include "scenes/level_up.h"
#include "scenes/photo_capture.h"
#include "scenes/snapshot.h"
#include "screens/navigation_fixture.h"
#include "stations/station_registry.h"

using namespace engine;

namespace {

// A photo of half the design size, as a smaller screen would capture.
void writePhoto(int width, int height) {
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 80, 160, 255));
  EXPECT_TRUE(savePngFile(picture, galleryImagePath()));
  SDL_FreeSurface(picture);
}

class SnapshotTest : public NavigationTest {
 protected:
  HeadlessHost& openSnapshot(bool withPhoto = true) {
    return openScreen([withPhoto] {
      if (withPhoto) writePhoto(480, 320);
      return GamePlaySceneSnapShot::createScene();
    });
  }
  Sprite* photo() const {
    for (Node* child :
         Director::instance().getRunningScene()->getChildren().front()->getChildren()) {
      auto* sprite = dynamic_cast<Sprite*>(child);
      if (sprite && sprite->getPicturePath() == galleryImagePath()) return sprite;
    }
    return nullptr;
  }
  MenuItemImage* item(const std::string& picture) const {
    for (Node* child :
         Director::instance().getRunningScene()->getChildren().front()->getChildren()) {
      for (Node* entry : child->getChildren()) {
        auto* found = dynamic_cast<MenuItemImage*>(entry);
        if (found && found->getNormalImage()->getPicturePath() == picture) return found;
      }
    }
    return nullptr;
  }
  // The dialog's buttons stay off the screen until it has come in.
  bool exitDialogOnScreen() const {
    Node* no = node("@text/no");
    return no && Rect(0, 0, 960, 640).containsPoint(centreOnScreen(no));
  }
};

TEST_F(SnapshotTest, FramedPhotoKeepsClearOfTwoPulsingItems) {
  HeadlessHost& game = openSnapshot();
  Sprite* picture = photo();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getLocalZOrder(), 0);
  EXPECT_FLOAT_EQ(picture->getScaleX(), 2.0f * 0.7f);
  EXPECT_FLOAT_EQ(picture->getScaleY(), 2.0f * 0.7f);
  EXPECT_NE(picture->getRotation(), 0.0f) << "tilted like a print";
  ASSERT_EQ(picture->getChildren().size(), 1u) << "its white frame";
  // The tilted print with its border stays on screen and right of the button column.
  const Rect box = picture->getBoundingBox();
  const float border = 0.05f * picture->getContentSize().width * picture->getScaleX();
  EXPECT_GT(box.minX() - border, 84 + 38);
  EXPECT_LT(box.maxX() + border, 960);
  EXPECT_GT(box.minY() - border, 0);
  EXPECT_LT(box.maxY() + border, 640);

  MenuItemImage* home = item("home.png");
  MenuItemImage* replay = item("replay.png");
  ASSERT_TRUE(home && replay);
  EXPECT_EQ(home->getPosition(), Vec2(84, 220));
  EXPECT_EQ(replay->getPosition(), Vec2(84, 80));
  EXPECT_EQ(home->getSelectedImage()->getPicturePath(), "home.png");
  EXPECT_EQ(home->getParent()->getLocalZOrder(), 5);
  game.advanceSeconds(0.45);
  EXPECT_GT(home->getScaleX(), 1.0f) << "pulsing";
  EXPECT_GT(replay->getScaleX(), 1.0f);
}

TEST_F(SnapshotTest, HomeLeadsToTheMainMenu) {
  HeadlessHost& game = openSnapshot();
  const std::size_t mark = soundMark();
  game.tap(Vec2(84, 220));
  EXPECT_EQ(soundsSince(mark).front(), "sounds/selection.mp3");
  EXPECT_FALSE(item("home.png")->isEnabled());
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
}

TEST_F(SnapshotTest, ReplayAlwaysLeadsToTheCakeStation) {
  HeadlessHost& game = openSnapshot();
  game.tap(Vec2(84, 80));
  EXPECT_FALSE(item("replay.png")->isEnabled());
  waitForFade();
  // While the cake station is not built, the station table sends the player to the map.
  EXPECT_EQ(runningLayer(),
            mainLayerClassName(Ref<Scene>(LevelUp::createSceneForNumber(kLastStation)).get()));
}

TEST_F(SnapshotTest, UnreadablePhotoLeavesTheItemsWorking) {
  HeadlessHost& game = openSnapshot(false);
  StrictMode::clearMisses();  // the missing photo, on purpose
  EXPECT_EQ(timesLogged("SNAPSHOT:"), 1);
  game.tap(Vec2(84, 220));
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
}

// The exit dialog sits over the items: while it is open they do nothing.
TEST_F(SnapshotTest, BackKeyOpensTheExitDialogOverTheItemsAndClosesIt) {
  HeadlessHost& game = openSnapshot();
  game.pressBack();
  game.advanceSeconds(0.6);
  ASSERT_TRUE(exitDialogOnScreen());
  const std::size_t mark = soundMark();
  game.tap(Vec2(84, 220));
  game.advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSnapShot");
  EXPECT_TRUE(soundsSince(mark).empty());
  game.pressBack();
  game.advanceSeconds(0.6);
  EXPECT_FALSE(exitDialogOnScreen());
  game.tap(Vec2(84, 220));
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
}

TEST_F(SnapshotTest, ExitDialogsNoClosesItAndYesEndsTheGame) {
  HeadlessHost& game = openSnapshot();
  game.pressBack();
  game.advanceSeconds(0.6);
  tapNode("@text/no");
  game.advanceSeconds(0.6);
  EXPECT_FALSE(exitDialogOnScreen());
  EXPECT_EQ(runningLayer(), "GamePlaySceneSnapShot");
  game.pressBack();
  game.advanceSeconds(0.6);
  tapNode("@text/yes");
  EXPECT_TRUE(Director::instance().isEnded());
}

}  // namespace
