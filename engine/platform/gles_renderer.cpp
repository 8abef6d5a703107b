/*
 * Draws a frame's draw list through a GL painter into one of two targets and copies the result
 * back to memory. The off-screen target owns a texture with a framebuffer around it, made at
 * creation and remade on a resize or a new context; the other target borrows whatever framebuffer
 * is bound when a frame starts. Rendering settles which framebuffer is meant, and read-backs bind
 * that same one again, so they follow a render in the same context. Both read-back forms share one
 * routine that turns GL's bottom-up rows over and makes them opaque.
 */
#include "engine/platform/gles_renderer.h"

#include <cassert>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/picture.h"
#include "engine/scene/director.h"

namespace engine {

// The digit after the ten-character prefix decides: "OpenGL ES 3.2" passes on its '3', while
// "OpenGL ES-CM 1.1" already differs at the tenth character. A string that ends after the prefix
// has a terminator there and fails the comparison.
bool GlesRenderer::contextIsCurrent() {
  // Without a current context GL answers nothing; ES contexts name themselves "OpenGL ES".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '2';
}

std::unique_ptr<GlesRenderer> GlesRenderer::create(int width, int height, Target target,
                                                   Frames frames) {
  assert(width > 0 && height > 0 && "empty GLES frame");
  if (!contextIsCurrent()) {
    log("RENDER: no OpenGL ES 2 context is current");
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it. Ownership starts before
  // makeFrame(), so a failure there still runs the destructor.
  std::unique_ptr<GlesRenderer> renderer(new GlesRenderer(width, height, target, frames));
  if (!renderer->makeFrame()) return nullptr;
  return renderer;
}

GlesRenderer::GlesRenderer(int width, int height, Target target, Frames frames)
    : width_(width), height_(height), target_(target), frames_(frames) {}

GlesRenderer::~GlesRenderer() {
  deleteFrame();
}

bool GlesRenderer::makeFrame() {
  if (target_ == Target::BoundFramebuffer) return true;
  glGenTextures(1, &frameTexture_);
  glBindTexture(GL_TEXTURE_2D, frameTexture_);
  // The default minifying filter wants mipmaps, which this texture has none of. ES 2.0 also
  // samples textures whose sides are not powers of two only with clamped edges, and a frame can
  // have any size.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log("RENDER: cannot make a %dx%d off-screen frame (status 0x%x)", width_, height_, status);
    deleteFrame();
    return false;
  }
  // Cleared, so a read before the first frame shows black rather than old video memory.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

void GlesRenderer::deleteFrame() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (frameTexture_) glDeleteTextures(1, &frameTexture_);
  // Zeroed names make a second call harmless, as when the destructor follows a failed makeFrame(),
  // and tell render() that there is no off-screen frame.
  framebuffer_ = frameTexture_ = 0;
}

void GlesRenderer::bindFrame() const {
  glBindFramebuffer(GL_FRAMEBUFFER, target_ == Target::OffScreen
                                        ? framebuffer_
                                        : static_cast<GLuint>(boundFramebuffer_));
}

bool GlesRenderer::resize(int width, int height) {
  assert(width > 0 && height > 0 && "empty GLES frame");
  if (width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  deleteFrame();
  return makeFrame();
}

bool GlesRenderer::restoreContext() {
  // The old context took every object with it: the names are dropped, not deleted.
  painter_.forgetContext();
  // Names must be zero before makeFrame() runs: the new context may hand out the same numbers, and
  // deleting an old name would then destroy a new object.
  framebuffer_ = frameTexture_ = 0;
  boundFramebuffer_ = 0;
  return makeFrame();
}

void GlesRenderer::render(const DrawList& list, uint8_t fadeOpacity) {
  if (target_ == Target::BoundFramebuffer) {
    // Asked anew each frame, since the host may bind a different framebuffer between frames;
    // readPixels() later returns to this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer_);
  } else if (!framebuffer_) {
    return;  // no off-screen frame (logged when it failed)
  }
  bindFrame();
  painter_.paint(list, Director::instance().getVisibleSize(), width_, height_, fadeOpacity);
  ++framesDrawn_;
}

void GlesRenderer::readPixels(uint8_t* out) {
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  bindFrame();
  // Rows are width * 4 bytes, always a multiple of 4, so this alignment adds no padding and the
  // buffer can be exactly rowBytes * height_.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out);
  // GL's first row is the bottom one; pictures and bitmaps start at the top.
  std::vector<uint8_t> row(rowBytes);
  // Swaps rows from the outside in: with 5 rows, 0 and 4, then 1 and 3, and row 2 stays where it
  // is.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = out + rowBytes * top;
    uint8_t* b = out + rowBytes * bottom;
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
  for (std::size_t i = 3, n = rowBytes * height_; i < n; i += 4) out[i] = 255;
}

void GlesRenderer::copyArgbPixels(uint32_t* out) {
  readBack_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  readPixels(readBack_.data());
  // Builds each word by shifts, so it does not depend on byte order: bytes 0x11, 0x22, 0x33 become
  // 0xFF112233.
  for (std::size_t i = 0, n = readBack_.size() / 4; i < n; ++i) {
    const uint8_t* p = readBack_.data() + 4 * i;
    out[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
  }
}

std::shared_ptr<Picture> GlesRenderer::readFrame() {
  if (framesDrawn_ == 0) {
    log("RENDER: no frame to read back");
    return nullptr;
  }
  auto frame = std::make_shared<Picture>();
  frame->width = width_;
  frame->height = height_;
  frame->pixels.resize(frame->pitch() * std::size_t(height_));
  readPixels(frame->pixels.data());
  return frame;
}

std::size_t GlesRenderer::uploadAhead(Texture& texture) {
  return painter_.uploadAhead(texture);
}

}  // namespace engine
