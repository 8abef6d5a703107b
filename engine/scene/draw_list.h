// DrawList: what a frame draws, as textured triangles in world (design) coordinates.
//
// Nodes append commands while the tree is visited in draw order; finish() then orders the
// commands by global z-order, keeping tree order among equal values. Renderers consume it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/scene/texture.h"

namespace engine {

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

struct DrawVertex {
  Vec2 position;  // world space, design points
  Vec2 uv;        // texture coordinates in [0, 1], v downwards
  Color4B color;
};

struct DrawCommand {
  Texture* texture = nullptr;  // null: untextured (solid colour)
  float globalZ = 0;
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
};

class DrawList {
 public:
  void clear();
  void setGlobalZ(float z) { globalZ_ = z; }
  // A rectangle of the node's space (rect), mapped by nodeToWorld, showing the uv rectangle of
  // the texture (pixels of the texture's own size), tinted by colour.
  void addQuad(Texture* texture, const AffineTransform& nodeToWorld, const Rect& rect,
               const Rect& uvPixels, Color4B color);
  // A triangle list in node space; uvs already normalised.
  void addTriangles(Texture* texture, const AffineTransform& nodeToWorld,
                    const std::vector<DrawVertex>& vertices, const std::vector<int>& indices);
  // Orders the commands by global z-order (stable).
  void finish();

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // Textures referenced by this frame, kept alive until the list is cleared.
  std::size_t textureCount() const { return textures_.size(); }

 private:
  DrawCommand& commandFor(Texture* texture);

  float globalZ_ = 0;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<Ref<Texture>> textures_;
};

}  // namespace engine
