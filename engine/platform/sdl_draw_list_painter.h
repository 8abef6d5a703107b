// SdlDrawListPainter: draws a frame's draw list onto an SDL_Renderer (window or software).
//
// Commands are drawn in list order with SDL_RenderGeometry, so rotation, scale and skew come
// out exactly; design points (origin bottom left) are stretched to the output pixels with y
// flipped. Blending is straight alpha; vertex colours carry tint and opacity; untextured
// commands draw solid colour. Textures are uploaded on first use and cached on the Texture
// itself (Texture::backend()), tagged with this painter so another renderer uploads its own;
// or, for a renderer that draws a frame only now and then, uploaded for each command and let
// go after it (Uploads::PerDraw), so a second copy of the pixels never outlives its draw.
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
  // Kept: an upload stays with its texture, for renderers that draw every frame. PerDraw: SDL's
  // software renderer holds a full copy of every upload, which a frame drawn on demand (a
  // screenshot, a photo) would keep beside the decoded pictures for no later use.
  enum class Uploads { Kept, PerDraw };

  // The renderer must outlive the painter; destroy the painter first.
  explicit SdlDrawListPainter(SDL_Renderer* renderer, Uploads uploads = Uploads::Kept);
  ~SdlDrawListPainter();
  SdlDrawListPainter(const SdlDrawListPainter&) = delete;
  SdlDrawListPainter& operator=(const SdlDrawListPainter&) = delete;

  // Clears to black, draws the list stretched from the design size onto the current target
  // of outputWidth x outputHeight pixels, then the black overlay at fadeOpacity.
  void paint(const DrawList& list, Size designSize, int outputWidth, int outputHeight,
             uint8_t fadeOpacity);
  // Uploads a decoded texture this painter keeps no upload of yet, ahead of its first frame;
  // the pixel bytes uploaded, else 0 (and always 0 for uploads made per draw).
  std::size_t uploadAhead(Texture& texture);

 private:
  // This painter's upload of the texture, made now if it has none; null when SDL refused it.
  SDL_Texture* uploaded(Texture& texture);
  // A new upload of the texture's pixels; null (logged) when SDL refused it or it has none.
  SDL_Texture* upload(const Texture& texture);

  SDL_Renderer* renderer_;
  Uploads uploads_;
  // Uploads hold it weakly: once the painter is gone its SDL renderer is going (and takes its
  // textures with it), so a Texture dropping its upload later must not destroy it again.
  std::shared_ptr<void> token_;
  // Scratch of each frame, kept to avoid allocations.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> arranged_;
  std::vector<int> rebased_;
  std::vector<IndexRun> runs_;
  DrawableVertices drawable_;
  std::vector<int> kept_;
};

}  // namespace engine
