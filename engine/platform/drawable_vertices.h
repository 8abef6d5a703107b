// DrawableVertices: which vertices of a frame's draw list a painter draws. A vertex that is not
// finite or lies more than kMaxDesignSizesOutside design widths or heights outside the design
// area is left out, with every triangle that has it: nothing a scene means to show lies there
// (a scene squeezed by an impossible banner height, a runaway tween), and a painter would be
// asked for work, and memory, sized by it. The first frame of a stretch of frames with such
// vertices logs once; the next frame without any starts a new stretch.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class DrawList;

class DrawableVertices {
 public:
  static constexpr float kMaxDesignSizesOutside = 4;

  // Marks the vertices of the list about to be painted.
  void mark(const DrawList& list, Size designSize);
  // Whether the last marked list has vertices that are not drawn.
  bool someLeftOut() const { return leavingOut_; }
  // Copies the triangles of the index list whose three vertices are drawable into `kept`.
  void keepDrawable(const int* indices, std::size_t count, std::vector<int>& kept) const;

 private:
  std::vector<bool> drawable_;  // per vertex of the last marked list
  bool leavingOut_ = false;
};

}  // namespace engine
