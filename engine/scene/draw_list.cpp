/*
 * Collects a frame's geometry into shared vertex and index arrays, cut into commands that each
 * cover one run of indices. Both add methods go through commandFor, which extends the last command
 * or opens a new one, and they transform positions to world space on the way in. The z-order set
 * on the list applies to later geometry until it is changed or cleared.
 */
#include "engine/scene/draw_list.h"

#include <algorithm>

#include "engine/scene/texture.h"

namespace engine {

void DrawList::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  textures_.clear();
  globalZ_ = 0;
}

DrawCommand& DrawList::commandFor(Texture* texture) {
  // Consecutive geometry with the same texture and z-order shares one command.
  if (commands_.empty() || commands_.back().texture != texture ||
      commands_.back().globalZ != globalZ_) {
    if (texture && (textures_.empty() || textures_.back().get() != texture)) {
      textures_.emplace_back(texture);
    }
    // firstIndex is taken before the caller appends its indices, so the new command starts exactly
    // where they will.
    commands_.push_back({texture, globalZ_, indices_.size(), 0});
  }
  return commands_.back();
}

void DrawList::addQuad(Texture* texture, const AffineTransform& nodeToWorld, const Rect& rect,
                       const Rect& uvPixels, Color4B color) {
  float tw = texture ? static_cast<float>(texture->width()) : 1.0f;
  float th = texture ? static_cast<float>(texture->height()) : 1.0f;
  // Pixels 32 to 64 of a 128-wide texture become 0.25 to 0.5; without a texture the divisor 1
  // leaves the values as given.
  float u0 = uvPixels.minX() / tw, u1 = uvPixels.maxX() / tw;
  float v0 = uvPixels.minY() / th, v1 = uvPixels.maxY() / th;
  DrawCommand& command = commandFor(texture);
  int base = static_cast<int>(vertices_.size());
  // Node space has y up and texture space y down, so the top edge takes v0.
  vertices_.push_back({nodeToWorld.apply(Vec2{rect.minX(), rect.minY()}), {u0, v1}, color});
  vertices_.push_back({nodeToWorld.apply(Vec2{rect.maxX(), rect.minY()}), {u1, v1}, color});
  vertices_.push_back({nodeToWorld.apply(Vec2{rect.maxX(), rect.maxY()}), {u1, v0}, color});
  vertices_.push_back({nodeToWorld.apply(Vec2{rect.minX(), rect.maxY()}), {u0, v0}, color});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  command.indexCount += 6;
}

void DrawList::addTriangles(Texture* texture, const AffineTransform& nodeToWorld,
                            const std::vector<DrawVertex>& vertices,
                            const std::vector<int>& indices) {
  DrawCommand& command = commandFor(texture);
  int base = static_cast<int>(vertices_.size());
  for (const DrawVertex& v : vertices) {
    vertices_.push_back({nodeToWorld.apply(v.position), v.uv, v.color});
  }
  for (int i : indices) indices_.push_back(base + i);
  command.indexCount += indices.size();
}

// Run it after the last add: sorting moves commands but not indices, and commandFor may only
// extend a last command whose run ends the index array.
void DrawList::finish() {
  std::stable_sort(
      commands_.begin(), commands_.end(),
      [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
}

}  // namespace engine
