// SdlDrawListPainter: draws a frame's draw list onto an SDL_Renderer (window or software).
//
// Commands are drawn in list order with SDL_RenderGeometry, so rotation, scale and skew come
// out exactly; design points (origin bottom left) are stretched to the output pixels with y
// flipped. Blending is straight alpha; vertex colours carry tint and opacity; untextured
// commands draw solid colour. Textures are uploaded on first use and cached on the Texture
// itself (Texture::backend()), tagged with this painter so another renderer uploads its own.
// Triangles with a vertex that is not finite or lies far outside the design area are left out
// (logged once per stretch of such frames): nothing a scene means to show lies there, and SDL
// would be asked for work, and memory, sized by them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/platform/sdl_triangle_order.h"

namespace engine {

class DrawList;
class Texture;

class SdlDrawListPainter {
 public:
  // How far outside the design area, in design widths and heights, a vertex may lie.
  static constexpr float kMaxDesignSizesOutside = 4;

  // The renderer must outlive the painter; destroy the painter first.
  explicit SdlDrawListPainter(SDL_Renderer* renderer);
  ~SdlDrawListPainter();
  SdlDrawListPainter(const SdlDrawListPainter&) = delete;
  SdlDrawListPainter& operator=(const SdlDrawListPainter&) = delete;

  // Clears to black, draws the list stretched from the design size onto the current target
  // of outputWidth x outputHeight pixels, then the black overlay at fadeOpacity.
  void paint(const DrawList& list, Size designSize, int outputWidth, int outputHeight,
             uint8_t fadeOpacity);

 private:
  // This painter's upload of the texture, made now if it has none; null when SDL refused it.
  SDL_Texture* uploaded(Texture& texture);
  // Copies the triangles of the index list whose three vertices are drawable into kept_.
  void keepDrawableTriangles(const int* indices, std::size_t count);

  SDL_Renderer* renderer_;
  // Uploads hold it weakly: once the painter is gone its SDL renderer is going (and takes its
  // textures with it), so a Texture dropping its upload later must not destroy it again.
  std::shared_ptr<void> token_;
  // Scratch of each frame, kept to avoid allocations.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> arranged_;
  std::vector<IndexRun> runs_;
  std::vector<bool> drawable_;  // per vertex of the list being painted
  std::vector<int> kept_;
  bool refusing_ = false;  // the last frame had vertices that are not drawn
};

}  // namespace engine
