#include "scenes/snapshot.h"

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
#include "scenes/exit_menu.h"
#include "scenes/leave_screen.h"
#include "scenes/main_menu.h"
#include "scenes/photo_capture.h"
#include "scenes/scene_factory.h"
#include "scenes/station_navigation.h"

using namespace engine;

namespace {

constexpr int kMenuZ = 5;
constexpr int kExitMenuZ = 30;
constexpr int kPictureZ = 0;
constexpr int kBackgroundZ = -1;
constexpr const char* kBackgroundPicture = "snapshotBg.png";
// The photo fills this share of the screen to the right of the button column, so the buttons
// never cover what was photographed.
constexpr float kPictureShare = 0.7f;
constexpr Vec2 kPictureCentre{566, 330};

}  // namespace

Scene* GamePlaySceneSnapShot::createScene() {
  return sceneWithLayer(Scene::create(), create());
}

GamePlaySceneSnapShot* GamePlaySceneSnapShot::create() {
  return createInitialised<GamePlaySceneSnapShot>();
}

bool GamePlaySceneSnapShot::init() {
  if (!Layer::init()) return false;
  homeItem_ = pulsingItem("home.png", 84, 220);
  replayItem_ = pulsingItem("replay.png", 84, 80);
  Menu* menu = Menu::create({homeItem_, replayItem_});
  menu->setPosition(0, 0);
  addChild(menu, kMenuZ);
  addPicture();
  // Only what this screen no longer uses: the photo was just read afresh.
  TextureCache::instance().removeUnusedTextures();
  // The items are menu items, which the scene touch lock does not reach: the exit menu disables
  // their menu while its dialog is open, as the lock silences a station's buttons.
  if (exitMenu* exitLayer = exitMenu::createExitMenu(menu, this)) addChild(exitLayer, kExitMenuZ);
  return true;
}

MenuItemImage* GamePlaySceneSnapShot::pulsingItem(const char* picture, float x, float y) {
  MenuItemImage* item =
      MenuItemImage::create(picture, picture, [this](Object* sender) { eventHandler(sender); });
  item->setPosition(x, y);
  scaleUpDown(item, 0.3f, 1.1f, 1.0f);
  return item;
}

void GamePlaySceneSnapShot::addPicture() {
  Sprite* background = Sprite::create(kBackgroundPicture);
  background->setAnchorPoint({0, 0});
  addChild(background, kBackgroundZ);
  Sprite* picture = Sprite::create(galleryImagePath());
  picture->setPosition(kPictureCentre);
  addChild(picture, kPictureZ);
  const Size size = picture->getContentSize();
  if (size.width <= 0 || size.height <= 0) {
    log("SNAPSHOT: %s could not be read", galleryImagePath().c_str());
    return;
  }
  const Size window = Director::instance().getWinSizeInPixels();
  picture->setScale(window.width / size.width * kPictureShare,
                    window.height / size.height * kPictureShare);
  framePhoto(*picture);
}

void GamePlaySceneSnapShot::eventHandler(Object* sender) {
  const Leaving leaving{.lockTouch = false};
  if (sender == homeItem_) {
    homeItem_->setEnabled(false);
    leaveScreen(*this, leaving, &MainMenu::createScene);
  } else if (sender == replayItem_) {
    replayItem_->setEnabled(false);
    leaveScreen(*this, leaving, [] { return createSceneForStation(kLastStation); });
  }
}
