// GamePlaySceneSnapShot: the cake station's photo shown full screen ("GalleryImageName.png" in
// the writable directory), with home (the main menu) and replay (the cake station again).
#pragma once

#include "engine/core/object.h"
#include "engine/scene/scene.h"
#include "scenes/load_ad.h"

namespace engine {
class MenuItemImage;
}  // namespace engine

class GamePlaySceneSnapShot : public loadAd {
 public:
  static engine::Scene* createScene();
  static GamePlaySceneSnapShot* create();

  bool init() override;
  // The callback of both items.
  void eventHandler(engine::Object* sender);

 private:
  engine::MenuItemImage* pulsingItem(const char* picture, float x, float y);
  void addPicture();

  // Children of this layer's menu.
  engine::MenuItemImage* homeItem_ = nullptr;
  engine::MenuItemImage* replayItem_ = nullptr;
};
