// SdlDrawListPainter: draws a frame's draw list onto an SDL_Renderer (window or software).
//
// Commands are drawn in list order with SDL_RenderGeometry, so rotation, scale and skew come
// out exactly; design points (origin bottom left) are stretched to the output pixels with y
// flipped. Blending is straight alpha; vertex colours carry tint and opacity; untextured
// commands draw solid colour. Textures are uploaded on first use and cached on the Texture
// itself (Texture::backend()), tagged with this painter so another renderer uploads its own.
// Triangles with a vertex that is not finite or lies far outside the design area are left out
// (DrawableVertices).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/platform/drawable_vertices.h"
#include "engine/platform/sdl_triangle_order.h"

namespace engine {

class DrawList;
class Texture;

class SdlDrawListPainter {
 public:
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

  SDL_Renderer* renderer_;
  // Uploads hold it weakly: once the painter is gone its SDL renderer is going (and takes its
  // textures with it), so a Texture dropping its upload later must not destroy it again.
  std::shared_ptr<void> token_;
  // Scratch of each frame, kept to avoid allocations.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> arranged_;
  std::vector<IndexRun> runs_;
  DrawableVertices drawable_;
  std::vector<int> kept_;
};

}  // namespace engine
