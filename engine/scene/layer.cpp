#include "engine/scene/layer.h"

#include "engine/scene/director.h"

namespace engine {

Layer* Layer::create() {
  Layer* layer = makeAutoreleased<Layer>();
  layer->init();
  return layer;
}

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::instance().getVisibleSize());
}

bool Layer::init() {
  return true;
}

}  // namespace engine
