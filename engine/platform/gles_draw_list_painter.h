// GlesDrawListPainter: draws a frame's draw list with OpenGL ES 2.0 into the bound framebuffer,
// the GPU twin of SdlDrawListPainter (same stretch, straight-alpha blending, vertex colours
// carrying tint and opacity, solid colour for untextured commands, the black fade on top).
//
// One shader pair, compiled on the first frame and kept; untextured commands sample a white
// texel, so every command goes through it. Textures are uploaded once from their decoded
// pixels and kept on the Texture (Texture::backend()); consecutive commands of one texture
// after the z-order sort are one draw call. Triangles with a vertex that is not finite or lies
// far outside the design area are left out, as on the software painter (DrawableVertices). The
// context must be current on the calling thread whenever the painter is used or destroyed.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/platform/drawable_vertices.h"

namespace engine {

class DrawList;
class Texture;

class GlesDrawListPainter {
 public:
  struct Stats {
    int drawCalls = 0;      // in the last frame
    int uploads = 0;        // textures uploaded so far
    int programBuilds = 0;  // shader pairs compiled and linked so far
  };

  GlesDrawListPainter();
  ~GlesDrawListPainter();
  GlesDrawListPainter(const GlesDrawListPainter&) = delete;
  GlesDrawListPainter& operator=(const GlesDrawListPainter&) = delete;

  // Clears to black, draws the list stretched from the design size onto outputWidth x
  // outputHeight pixels of the bound framebuffer, then the black overlay at fadeOpacity.
  void paint(const DrawList& list, Size designSize, int outputWidth, int outputHeight,
             uint8_t fadeOpacity);
  // Uploads a decoded texture that has no upload in this context yet, ahead of its first frame;
  // the pixel bytes uploaded, else 0.
  std::size_t uploadAhead(Texture& texture);
  // Draws a whole texture over the bound framebuffer of outputWidth x outputHeight pixels,
  // rows upwards as GL stores a rendered frame; `blend` for a picture with transparency.
  void drawWholeTexture(GLuint texture, int outputWidth, int outputHeight, bool rowsUpwards,
                        bool blend);
  // The GL context was lost and a new one is current: every GL object of the old one is gone
  // with it (never deleted here). Shaders are made again on the next frame and textures
  // uploaded again from their pixels when next drawn.
  void forgetContext();

  const Stats& stats() const { return stats_; }
  // Pixel bytes of the pictures uploaded into the current context and still held there.
  std::size_t textureBytes() const { return objects_->bytes; }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  struct Batch {
    GLuint texture;
    GLsizei first;
    GLsizei count;
  };
  // The GL objects made in the current context, shared weakly with the uploads on textures.
  struct ContextObjects {
    std::unordered_map<GLuint, std::size_t> textures;  // name, pixel bytes
    std::size_t bytes = 0;
  };

  bool prepare();
  GLuint uploaded(Texture& texture);
  void addQuad(Vec2 from, Vec2 to, Vec2 uvFrom, Vec2 uvTo, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a, GLuint texture);
  void addVertex(const Vertex& vertex, GLuint texture);
  void flush(Size designSize);
  void deleteContextObjects();

  std::shared_ptr<ContextObjects> objects_;
  GLuint program_ = 0;
  GLuint buffer_ = 0;
  GLuint white_ = 0;
  GLint scaleUniform_ = -1;
  GLint textureUniform_ = -1;
  GLsizeiptr bufferBytes_ = 0;
  Stats stats_;
  DrawableVertices drawable_;
  // Scratch of each frame, kept to avoid allocations.
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<int> kept_;
};

}  // namespace engine
