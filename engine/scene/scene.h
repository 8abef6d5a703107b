// Scene: the root of a screen's tree; the director runs one at a time. A physics scene also
// owns a physics world.
#pragma once

#include <memory>

#include "engine/scene/node.h"
#include "engine/scene/physics.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  static Scene* createWithPhysics();
  Scene();

  // Null for a plain scene.
  PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
