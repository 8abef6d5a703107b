/*
 * Builds the picture screen, where a tap on the home picture and the release of the back key both
 * lead to goHome, which replaces the scene with a newly built garden instead of returning to the
 * earlier one.
 */
#include "demo/demo_picture_layer.h"

#include "demo/demo_garden_layer.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"

using namespace engine;

Scene* DemoPictureLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(create());
  return scene;
}

DemoPictureLayer* DemoPictureLayer::create() {
  auto* layer = makeAutoreleased<DemoPictureLayer>();
  layer->init();
  return layer;
}

bool DemoPictureLayer::init() {
  if (!DemoScreen::init()) return false;
  addPicture("frame.png", "background", {480, 320});
  addPicture("camera.png", "picture", {480, 320})->setScale(3);
  onTap(addPicture("home.png", "home", {70, 570}), goHome);

  auto* keys = EventListenerKeyboard::create();
  // goHome is static, so neither this listener nor the tap above has to capture the screen.
  keys->onKeyReleased = [](KeyCode key, Event*) {
    if (key == KeyCode::Back) goHome();
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void DemoPictureLayer::goHome() {
  Director::instance().replaceScene(DemoGardenLayer::createScene(), kDemoFadeSeconds);
}
