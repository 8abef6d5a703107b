// GamePlaySceneSelection: the station map. Ten station buttons from "selection.csb", two
// dancing girls, flying birds and a hand pointer on the station to play next, placed by the
// progress pointer "HandPointerPosition". A station button answers on touch-down; home returns
// to the main menu; the back key opens the exit dialog.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "scenes/dancing_girl.h"
#include "scenes/load_ad.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
}  // namespace engine

class GamePlaySceneSelection : public loadAd {
 public:
  static constexpr int kStationButtons = 10;

  static engine::Scene* createScene();
  static GamePlaySceneSelection* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // Taken while no station has been chosen; the station buttons hear their own touches.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // The home item's callback.
  void eventHandler(engine::Object* sender);

 private:
  void loadSceneNode();
  void attachStationButtons();
  // Any touch event of station button `index`; the first is the touch-down.
  void onStationButton(int index);

  engine::MenuItemImage* homeItem_ = nullptr;  // children of this layer
  engine::Menu* homeMenu_ = nullptr;
  engine::Node* sceneNode_ = nullptr;
  engine::Node* birds_ = nullptr;
  engine::Ref<engine::Timeline> buttonTimeline_;
  engine::Ref<engine::Timeline> pointerTimeline_;
  engine::Ref<engine::Timeline> birdTimeline_;
  DancingGirl girls_[2];
  int pointer_ = 0;
  int chosen_ = 0;
  bool busy_ = false;
};
