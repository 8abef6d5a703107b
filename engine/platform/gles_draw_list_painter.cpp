/*
 * Paints a frame's draw list with OpenGL ES 2: paint() gathers the triangles of the commands into
 * one vertex array, split into batches where the texture changes, and flush() copies it into a
 * single buffer and draws batch by batch. Textures are uploaded at first use or ahead of it, each
 * upload tagged with the objects_ of its context, so replacing objects_ makes older uploads count
 * as missing. The program, buffer and white texel are built on demand by prepare(). Drawing,
 * uploading and deleting need the painter's context current; forgetContext() makes no GL call.
 */
#include "engine/platform/gles_draw_list_painter.h"

#include <SDL.h>

#include <cassert>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/texture.h"

namespace engine {

namespace {

// Fixed slots, so flush() need not ask the program where its attributes are.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };

// Design points to clip space: the design area fills the output, y up as in GL.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_colour;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
  gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_colour = a_colour;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
  gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
}
)";

// What Texture::backend() holds once this painter has uploaded the texture.
template <class Objects>
struct GlUpload : TextureUpload {
  // Weak, so an upload held by a texture does not keep a lost context's records alive.
  std::weak_ptr<Objects> objects;
  // 0 marks a failed upload, which is not tried again in this context.
  GLuint name;

  GlUpload(const std::shared_ptr<Objects>& made, GLuint uploaded)
      : TextureUpload(made), objects(made), name(uploaded) {}
  ~GlUpload() override {
    // After a context loss the name belonged to the lost context: nothing to delete.
    if (const std::shared_ptr<Objects> live = objects.lock(); live && name) {
      glDeleteTextures(1, &name);
      if (const auto found = live->textures.find(name); found != live->textures.end()) {
        live->bytes -= found->second;
        live->textures.erase(found);
      }
    }
  }
};

// On failure logs the driver's message, cut to the 512-byte buffer, deletes the shader and returns
// 0.
GLuint compiled(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[512] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    log("RENDER: cannot compile a shader: %s", message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Both shaders are compiled before either result is checked, so one attempt logs the errors of
// both. Returns 0 when compiling or linking fails.
GLuint linkedProgram() {
  const GLuint vertex = compiled(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compiled(GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect at link time, so they must come before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColour, "a_colour");
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char message[512] = {};
      glGetProgramInfoLog(program, sizeof message, nullptr, message);
      log("RENDER: cannot link the shaders: %s", message);
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A linked program keeps its shaders; they are deleted with it.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program;
}

// Acts on the texture bound at the moment. GL's default minifying filter expects mipmaps, and ES 2
// without extensions samples a picture whose sides are not powers of two as black unless its edges
// are clamped.
void setPictureParameters() {
  // Linear filtering, so scaled and turned pictures keep smooth edges (the software painter
  // asks SDL for the same); edges clamped (pictures of any size, no mipmaps).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlesDrawListPainter::GlesDrawListPainter() : objects_(std::make_shared<ContextObjects>()) {}

// Deletes through GL; if the context is already lost, forgetContext() has to come first, which
// leaves no names to delete.
GlesDrawListPainter::~GlesDrawListPainter() {
  deleteContextObjects();
}

// Works from the names recorded in objects_, so uploads still held by textures are deleted too.
// forgetContext() must follow, or the same names would be deleted again later.
void GlesDrawListPainter::deleteContextObjects() {
  for (const auto& [name, bytes] : objects_->textures) glDeleteTextures(1, &name);
  if (white_) glDeleteTextures(1, &white_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
  forgetContext();
}

void GlesDrawListPainter::forgetContext() {
  // Uploads tagged with the old objects no longer match this painter and never delete.
  objects_ = std::make_shared<ContextObjects>();
  program_ = buffer_ = white_ = 0;
  // The new buffer will have no storage; a size kept from the old one would send flush() to
  // glBufferSubData with nothing allocated.
  bufferBytes_ = 0;
}

// A nonzero program_ stands for the whole set: program, buffer and white texel. After a failed
// build it stays 0, so the next call tries again.
bool GlesDrawListPainter::prepare() {
  if (program_) return true;
  program_ = linkedProgram();
  ++stats_.programBuilds;
  if (!program_) return false;
  scaleUniform_ = glGetUniformLocation(program_, "u_scale");
  textureUniform_ = glGetUniformLocation(program_, "u_texture");
  glGenBuffers(1, &buffer_);
  // Untextured commands multiply their colour by this one white texel.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  setPictureParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return true;
}

// Returns the picture's size at 4 bytes a pixel when it attempts an upload (100 x 50 gives 20000).
// Returns 0 if this context already has an upload, even a failed one, or the pixels are not ready.
std::size_t GlesDrawListPainter::uploadAhead(Texture& texture) {
  const std::shared_ptr<TextureUpload>& backend = texture.backend();
  if ((backend && backend->madeBy(objects_)) || !texture.pixelsReady()) return 0;
  uploaded(texture);
  return std::size_t(texture.width()) * std::size_t(texture.height()) * 4;
}

GLuint GlesDrawListPainter::uploaded(Texture& texture) {
  // A reference into the texture, so the assignments below store the upload there and replace one
  // left from another context.
  std::shared_ptr<TextureUpload>& backend = texture.backend();
  if (backend && backend->madeBy(objects_)) {
    return static_cast<GlUpload<ContextObjects>&>(*backend).name;
  }
  const Picture* pixels = texture.picture();
  GLuint name = 0;
  if (!pixels) {  // could not be decoded (reported): kept as a failed upload, drawn as nothing
    backend = std::make_shared<GlUpload<ContextObjects>>(objects_, name);
    return name;
  }
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  setPictureParameters();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // rows are whole 32-bit pixels, without padding
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels->width, pixels->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels->pixels.data());
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    // Kept as a failed upload, so the picture is skipped without a log line every frame.
    log("RENDER: cannot upload %s (GL error 0x%x)", texture.path().c_str(), error);
    glDeleteTextures(1, &name);
    name = 0;
  } else {
    objects_->textures.emplace(name, pixels->bytes());
    objects_->bytes += pixels->bytes();
  }
  ++stats_.uploads;
  backend = std::make_shared<GlUpload<ContextObjects>>(objects_, name);
  // GL holds a full copy now: the decoded pixels need not stay beside it.
  if (name) texture.releasePixels();
  return name;
}

// Only neighbouring vertices share a batch, which keeps the painting order: commands with textures
// 5, 5, 7, 5 give three batches.
void GlesDrawListPainter::addVertex(const Vertex& vertex, GLuint texture) {
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back({texture, static_cast<GLsizei>(vertices_.size()), 0});
  }
  vertices_.push_back(vertex);
  ++batches_.back().count;
}

void GlesDrawListPainter::addQuad(Vec2 from, Vec2 to, Vec2 uvFrom, Vec2 uvTo, uint8_t r, uint8_t g,
                                  uint8_t b, uint8_t a, GLuint texture) {
  const Vertex corners[4] = {{from.x, from.y, uvFrom.x, uvFrom.y, r, g, b, a},
                             {to.x, from.y, uvTo.x, uvFrom.y, r, g, b, a},
                             {to.x, to.y, uvTo.x, uvTo.y, r, g, b, a},
                             {from.x, to.y, uvFrom.x, uvTo.y, r, g, b, a}};
  // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
  // because flush() draws without an index buffer.
  for (int i : {0, 1, 2, 0, 2, 3}) addVertex(corners[i], texture);
}

void GlesDrawListPainter::flush(Size designSize) {
  glUseProgram(program_);
  // With the shader's - 1 this maps 0..width to -1..1: at width 800 the scale is 0.0025, so x =
  // 600 lands at 1.5 - 1 = 0.5.
  glUniform2f(scaleUniform_, 2.0f / designSize.width, 2.0f / designSize.height);
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
  // The storage only grows within a context. A smaller frame overwrites its start, and the stale
  // vertices beyond are not reached by any batch.
  if (bytes > bufferBytes_) {
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices_.data(), GL_STREAM_DRAW);
    bufferBytes_ = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
  }
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kColour);
  // With a buffer bound, the last argument is a byte offset into it, not an address.
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the bytes to 0..1: 255 arrives as 1.0, 51 as 0.2.
  glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  for (const Batch& batch : batches_) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
  }
}

void GlesDrawListPainter::paint(const DrawList& list, Size designSize, int outputWidth,
                                int outputHeight, uint8_t fadeOpacity) {
  assert(designSize.width > 0 && designSize.height > 0 && "empty design size");
  glViewport(0, 0, outputWidth, outputHeight);
  glDisable(GL_DEPTH_TEST);
  // glClear obeys the scissor box, so a test left on would keep parts of the old frame.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  stats_.drawCalls = 0;
  // The clear and the zeroed count come first, so a failed prepare() leaves a black output and no
  // draw calls.
  if (!prepare()) return;
  // Straight alpha, as SDL_BLENDMODE_BLEND: colour by source alpha, alpha accumulated.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  vertices_.clear();
  batches_.clear();
  const std::vector<DrawVertex>& source = list.vertices();
  drawable_.mark(list, designSize);
  for (const DrawCommand& command : list.commands()) {
    if (command.indexCount == 0) continue;
    // An upload here changes the bound texture, which does not matter: nothing is drawn until
    // flush() binds each batch's own.
    const GLuint texture = command.texture ? uploaded(*command.texture) : white_;
    if (!texture) continue;
    const int* indices = list.indices().data() + command.firstIndex;
    std::size_t indexCount = command.indexCount;
    // Filtering is paid for only in frames that leave vertices out. kept_ is refilled for each
    // command, so its vertices must be added before the next one.
    if (drawable_.someLeftOut()) {
      drawable_.keepDrawable(indices, indexCount, kept_);
      indices = kept_.data();
      indexCount = kept_.size();
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
      const DrawVertex& v = source[static_cast<std::size_t>(indices[i])];
      addVertex(
          {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a},
          texture);
    }
  }
  // Added last, so the black quad covers the whole scene: opacity 128 leaves about half of each
  // colour.
  if (fadeOpacity > 0) {
    addQuad({0, 0}, {designSize.width, designSize.height}, {0, 0}, {1, 1}, 0, 0, 0, fadeOpacity,
            white_);
  }
  flush(designSize);
  stats_.drawCalls = static_cast<int>(batches_.size());
}

// Covers the viewport with one texture without clearing it first. Shares vertices_ and batches_
// with paint(), which refills them for each frame.
void GlesDrawListPainter::drawWholeTexture(GLuint texture, int outputWidth, int outputHeight,
                                           bool rowsUpwards, bool blend) {
  if (!prepare()) return;
  glViewport(0, 0, outputWidth, outputHeight);
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  vertices_.clear();
  batches_.clear();
  // A rendered frame has its first row at the bottom; a picture at the top.
  const float bottom = rowsUpwards ? 0.0f : 1.0f;
  // With rowsUpwards v runs from 0 at the bottom to 1 at the top, otherwise from 1 to 0. The
  // design size of 1 x 1 passed to flush() stretches the unit quad over the output.
  addQuad({0, 0}, {1, 1}, {0, bottom}, {1, 1 - bottom}, 255, 255, 255, 255, texture);
  flush({1, 1});
}

}  // namespace engine
