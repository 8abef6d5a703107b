#include "engine/platform/drawable_vertices.h"

#include "engine/core/log.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

// Whether a vertex lies within kMaxDesignSizesOutside of the design area; false for NaN and
// infinities too, which fail every comparison.
bool isDrawable(Vec2 p, Size design) {
  const float reach = DrawableVertices::kMaxDesignSizesOutside;
  return p.x >= -reach * design.width && p.x <= (1 + reach) * design.width &&
         p.y >= -reach * design.height && p.y <= (1 + reach) * design.height;
}

}  // namespace

void DrawableVertices::mark(const DrawList& list, Size designSize) {
  const std::vector<DrawVertex>& vertices = list.vertices();
  drawable_.assign(vertices.size(), true);
  std::size_t leftOut = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!isDrawable(vertices[i].position, designSize)) {
      drawable_[i] = false;
      ++leftOut;
    }
  }
  if (leftOut > 0 && !leavingOut_) {
    // Once per stretch of such frames, not every frame.
    log("RENDER: %zu vertices are not finite or lie more than %g screens outside; their "
        "triangles are not drawn",
        leftOut, static_cast<double>(kMaxDesignSizesOutside));
  }
  leavingOut_ = leftOut > 0;
}

void DrawableVertices::keepDrawable(const int* indices, std::size_t count,
                                    std::vector<int>& kept) const {
  kept.clear();
  for (std::size_t t = 0; t + 3 <= count; t += 3) {
    const int* triangle = indices + t;
    const auto drawable = [&](int i) { return drawable_[static_cast<std::size_t>(i)]; };
    if (drawable(triangle[0]) && drawable(triangle[1]) && drawable(triangle[2])) {
      kept.insert(kept.end(), triangle, triangle + 3);
    }
  }
}

}  // namespace engine
