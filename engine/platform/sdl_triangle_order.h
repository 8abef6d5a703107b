// Triangle order for SDL_RenderGeometry.
//
// SDL's software renderer turns two triangles that form an upright rectangle into one
// rectangle copy, which is about three times faster than drawing the triangles, but only when
// the rectangle comes top-left corner first, and it takes the picture's corners from the
// top-left and bottom-right vertices alone: a picture turned a quarter (rotation 90 or 270) in
// an upright rectangle comes out mirrored. arrangeTriangles therefore hands upright rectangles
// over top-left first and ends a run between any two neighbouring triangles that show a
// quarter-turned picture, so SDL never pairs them. Other renderers draw every order alike.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace engine {

// A stretch of arranged indices to draw with one SDL_RenderGeometry call.
struct IndexRun {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Rearranges a triangle list (count indices into vertices) into `arranged` and the runs that
// cover it in drawing order. `textured` says whether the uvs matter.
void arrangeTriangles(const SDL_Vertex* vertices, const int* indices, std::size_t count,
                      bool textured, std::vector<int>& arranged, std::vector<IndexRun>& runs);

}  // namespace engine
