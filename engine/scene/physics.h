// Physics: edge-box bodies that mark the screen's edges, and the world a physics scene owns.
// Nothing in the game moves under physics, so there is no simulation: bodies exist, contacts
// never happen.
#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

struct PhysicsMaterial {
  float density = 0.1f;
  float restitution = 0.5f;
  float friction = 0.5f;
};

class PhysicsBody : public Object {
 public:
  // A hollow rectangle of the given size centred on its node, with edges of the given width.
  static PhysicsBody* createEdgeBox(Size size, PhysicsMaterial material = {},
                                    float edgeWidth = 1.0f);
  PhysicsBody(Size size, PhysicsMaterial material, float edgeWidth)
      : size_(size), material_(material), edgeWidth_(edgeWidth) {}

  Size getSize() const { return size_; }
  float getEdgeWidth() const { return edgeWidth_; }
  const PhysicsMaterial& getMaterial() const { return material_; }

 private:
  Size size_;
  PhysicsMaterial material_;
  float edgeWidth_;
};

class PhysicsWorld {
 public:
  // Bodies of nodes in the world's scene; kept for inspection only.
  void addBody(PhysicsBody* body) { bodies_.emplace_back(body); }
  const std::vector<Ref<PhysicsBody>>& bodies() const { return bodies_; }

 private:
  std::vector<Ref<PhysicsBody>> bodies_;
};

}  // namespace engine
