/*
 * Bounds a transformed rectangle by the extremes of its four mapped corners, since a rotation can
 * make any corner outermost.
 */
#include "engine/core/geometry.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
               apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
  // A quarter turn takes {0, 0, 2, 1} to {-1, 0, 1, 2}.
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
