#include "promo/banner_scale.h"

#include "engine/scene/director.h"

int deviceSceneHeight() {
  const engine::View* view = engine::Director::instance().getView();
  if (!view) return 0;
  return static_cast<int>(view->getScaleY() * view->getFrameSize().height);
}

float sceneScaleForBanner(float bannerHeight, int sceneHeight) {
  if (sceneHeight <= 0) return 1.0f;
  return 1.0f - bannerHeight / static_cast<float>(sceneHeight);
}
