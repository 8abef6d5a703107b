/*
 * Lets the first-start scene move on without including the splash itself.
 */
#include "app/start_chain.h"

#include "scenes/splash.h"

engine::Scene* createSceneAfterPolicy() {
  return Splash::createScene();
}
