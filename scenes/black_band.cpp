/*
 * Builds the band from its lower left corner, so scaling stretches it right and up.
 */
#include "scenes/black_band.h"

#include "engine/scene/sprite.h"

using namespace engine;

Sprite* createBlackBand() {
  Sprite* band = Sprite::create("black.png");
  band->setAnchorPoint({0, 0});
  band->setScale(9.8f, 10.0f);
  band->setPosition(0, 640);
  return band;
}
