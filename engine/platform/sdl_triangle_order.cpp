#include "engine/platform/sdl_triangle_order.h"

#include <array>
#include <cassert>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Corners of two triangles sharing an edge, in order around the quad: the corners of the shared
// diagonal sit at 1 and 3.
using Quad = std::array<int, 4>;

std::optional<Quad> pairAsQuad(const int* first, const int* second) {
  auto inTriangle = [](int index, const int* t) {
    return index == t[0] || index == t[1] || index == t[2];
  };
  Quad quad{-1, -1, -1, -1};
  int shared = 0;
  for (int i = 0; i < 3; ++i) {
    if (!inTriangle(first[i], second)) {
      if (quad[0] >= 0) return std::nullopt;
      quad[0] = first[i];
    } else {
      if (shared == 2) return std::nullopt;
      quad[shared == 0 ? 1 : 3] = first[i];
      ++shared;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!inTriangle(second[i], first)) quad[2] = second[i];
  }
  if (shared != 2 || quad[0] < 0 || quad[2] < 0 || quad[1] == quad[3]) return std::nullopt;
  return quad;
}

// Whether the picture runs across where the quad runs up: a quarter turn, for which SDL's
// rectangle copy would mirror the picture.
bool quarterTurned(const SDL_Vertex* v, const Quad& q) {
  const SDL_Vertex& a = v[q[0]];
  const SDL_Vertex& b = v[q[1]];
  const bool sideAcross =
      std::fabs(b.position.x - a.position.x) >= std::fabs(b.position.y - a.position.y);
  const bool pictureAcross =
      std::fabs(b.tex_coord.x - a.tex_coord.x) >= std::fabs(b.tex_coord.y - a.tex_coord.y);
  return sideAcross != pictureAcross;
}

// The quad's corners as top-left, top-right, bottom-right, bottom-left when it is an upright
// rectangle (exactly, as SDL tests it).
std::optional<Quad> uprightCorners(const SDL_Vertex* v, const Quad& q) {
  auto x = [&](int i) { return v[q[static_cast<std::size_t>(i % 4)]].position.x; };
  auto y = [&](int i) { return v[q[static_cast<std::size_t>(i % 4)]].position.y; };
  int start = -1;  // a corner whose next side is vertical
  for (int i = 0; i < 2 && start < 0; ++i) {
    if (x(i) == x(i + 1) && y(i + 1) == y(i + 2) && x(i + 2) == x(i + 3) && y(i + 3) == y(i)) {
      start = i;
    }
  }
  if (start < 0) return std::nullopt;
  int topLeft = 0;
  for (int i = 1; i < 4; ++i) {
    if (x(i) + y(i) < x(topLeft) + y(topLeft)) topLeft = i;
  }
  const int a = q[static_cast<std::size_t>((topLeft + 1) % 4)];
  const int b = q[static_cast<std::size_t>((topLeft + 3) % 4)];
  const bool aIsRight = v[a].position.x > v[b].position.x;
  return Quad{q[static_cast<std::size_t>(topLeft)], aIsRight ? a : b,
              q[static_cast<std::size_t>((topLeft + 2) % 4)], aIsRight ? b : a};
}

}  // namespace

void arrangeTriangles(const SDL_Vertex* vertices, const int* indices, std::size_t count,
                      bool textured, std::vector<int>& arranged, std::vector<IndexRun>& runs) {
  assert(count % 3 == 0 && "a triangle list");
  arranged.clear();
  runs.clear();
  const std::size_t triangles = count / 3;

  // Upright rectangles top-left first, everything else as it came.
  for (std::size_t t = 0; t < triangles; ++t) {
    const int* first = indices + 3 * t;
    std::optional<Quad> upright;
    if (t + 1 < triangles) {
      if (const std::optional<Quad> quad = pairAsQuad(first, first + 3)) {
        upright = uprightCorners(vertices, *quad);
      }
    }
    if (upright) {
      const Quad& c = *upright;
      arranged.insert(arranged.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
      ++t;  // both triangles are done
    } else {
      arranged.insert(arranged.end(), first, first + 3);
    }
  }

  // SDL may pair any two neighbours within one call: split every quarter-turned pair.
  std::size_t runStart = 0;
  for (std::size_t at = 3; textured && at < arranged.size(); at += 3) {
    const std::optional<Quad> quad = pairAsQuad(&arranged[at - 3], &arranged[at]);
    if (quad && quarterTurned(vertices, *quad)) {
      runs.push_back({runStart, at - runStart});
      runStart = at;
    }
  }
  if (arranged.size() > runStart) runs.push_back({runStart, arranged.size() - runStart});
}

}  // namespace engine
