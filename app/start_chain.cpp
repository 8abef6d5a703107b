#include "app/start_chain.h"

#include "scenes/main_menu.h"

engine::Scene* createSceneAfterPolicy() {
  return MainMenu::createScene();
}
