/*
 * Builds scenes of the director's visible size, with a physics world on request, and makes
 * edge-box bodies.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace engine {

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  // The size is read at construction, so the director's visible size must be settled before a
  // scene is made.
  setContentSize(Director::instance().getVisibleSize());
}

Scene* Scene::create() {
  return makeAutoreleased<Scene>();
}

Scene* Scene::createWithPhysics() {
  Scene* scene = makeAutoreleased<Scene>();
  scene->world_ = std::make_unique<PhysicsWorld>();
  return scene;
}

PhysicsBody* PhysicsBody::createEdgeBox(Size size, PhysicsMaterial material, float edgeWidth) {
  return makeAutoreleased<PhysicsBody>(size, material, edgeWidth);
}

}  // namespace engine
