// The factory pattern every screen shares: allocate, construct the base chain, run init;
// a failed init destroys the half-built layer and yields null, a good one goes to the
// release pool.
#pragma once

#include <utility>

#include "engine/scene/scene.h"

template <class T, class... Args>
T* createInitialised(Args&&... args) {
  T* layer = new T();
  if (!layer->init(std::forward<Args>(args)...)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// A scene holding the screen's layer (nothing when the layer failed to build).
template <class T>
engine::Scene* sceneWithLayer(engine::Scene* scene, T* layer) {
  if (layer) scene->addChild(layer);
  return scene;
}
