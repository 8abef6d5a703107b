#include "promo/banner_scale.h"

#include "engine/scene/director.h"

int deviceSceneHeight() {
  const engine::Director& director = engine::Director::instance();
  const engine::View* view = director.getView();
  if (!view) return 0;
  // Pixels per design point times the design height: the screen's height in device pixels.
  return static_cast<int>(view->getScaleY() * director.getWinSizeInPixels().height);
}

bool isPossibleBannerHeight(int bannerHeight, int sceneHeight) {
  return bannerHeight >= 0 && bannerHeight <= sceneHeight / kMaxBannerShareDivisor;
}

float sceneScaleForBanner(float bannerHeight, int sceneHeight) {
  if (sceneHeight <= 0) return 1.0f;
  return 1.0f - bannerHeight / static_cast<float>(sceneHeight);
}
