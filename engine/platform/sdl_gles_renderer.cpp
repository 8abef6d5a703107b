/*
 * Shows frames in an SDL window through OpenGL ES 2, by way of a picture that outlives the swap.
 * render() sizes the off-screen frame to the window, has GlesRenderer draw into it, copies it to
 * the window, lays the overlay on top and swaps. readFrame() goes back to the off-screen frame, so
 * it gives the picture without the overlay. The overlay is painted in memory by SDL's software
 * renderer and uploaded as a texture for each frame it covers.
 */
#include "engine/platform/sdl_gles_renderer.h"

#include <GLES2/gl2.h>

#include <cassert>

#include "engine/core/log.h"
#include "engine/platform/gles_renderer.h"

namespace engine {

void SdlGlesRenderer::requestContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<SdlGlesRenderer> SdlGlesRenderer::create(SDL_Window* window) {
  assert(window && "renderer without a window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    log("RENDER: no OpenGL ES 2 context for the window: %s", SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);  // the host paces frames itself
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  // A window that has no area yet still gets a 1 x 1 frame, which render() resizes once there is
  // something to draw into. SDL has already made the new context current.
  auto frame = GlesRenderer::create(w > 0 ? w : 1, h > 0 ? h : 1, GlesRenderer::Target::OffScreen,
                                    GlesRenderer::Frames::EveryFrame);
  if (!frame) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  log("RENDER: drawing with %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return std::unique_ptr<SdlGlesRenderer>(new SdlGlesRenderer(window, context, std::move(frame)));
}

SdlGlesRenderer::SdlGlesRenderer(SDL_Window* window, SDL_GLContext context,
                                 std::unique_ptr<GlesRenderer> frame)
    : window_(window), context_(context), frame_(std::move(frame)) {}

SdlGlesRenderer::~SdlGlesRenderer() {
  // The GL objects below belong to this context, so it must be current while they are deleted, and
  // it goes last. The software renderer draws into overlayPicture_, so it is destroyed before that
  // surface.
  SDL_GL_MakeCurrent(window_, context_);
  frame_.reset();
  if (overlayTexture_) glDeleteTextures(1, &overlayTexture_);
  if (overlayPainter_) SDL_DestroyRenderer(overlayPainter_);
  if (overlayPicture_) SDL_FreeSurface(overlayPicture_);
  SDL_GL_DeleteContext(context_);
}

int SdlGlesRenderer::width() const {
  int w = 0;
  SDL_GL_GetDrawableSize(window_, &w, nullptr);
  return w;
}

int SdlGlesRenderer::height() const {
  int h = 0;
  SDL_GL_GetDrawableSize(window_, nullptr, &h);
  return h;
}

void SdlGlesRenderer::render(const DrawList& list, uint8_t fadeOpacity) {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;  // minimised: nothing to draw into
  if (!frame_->resize(w, h)) return;
  frame_->render(list, fadeOpacity);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frame_->painter().drawWholeTexture(frame_->frameTexture(), w, h, true, false);
  if (overlay_) drawOverlay(w, h);
  SDL_GL_SwapWindow(window_);
}

void SdlGlesRenderer::drawOverlay(int width, int height) {
  if (!overlayPicture_ || overlayPicture_->w != width || overlayPicture_->h != height) {
    if (overlayPainter_) SDL_DestroyRenderer(overlayPainter_);
    if (overlayPicture_) SDL_FreeSurface(overlayPicture_);
    overlayPicture_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    overlayPainter_ = overlayPicture_ ? SDL_CreateSoftwareRenderer(overlayPicture_) : nullptr;
    if (!overlayPainter_) {
      log("RENDER: cannot draw the overlay: %s", SDL_GetError());
      return;
    }
  }
  // When a picture of this size exists but its painter could not be made, neither is tried again
  // until the size changes, so that failure is logged once and not every frame.
  if (!overlayPainter_) return;
  SDL_SetRenderDrawColor(overlayPainter_, 0, 0, 0, 0);
  SDL_RenderClear(overlayPainter_);  // transparent where the overlay paints nothing
  overlay_(overlayPainter_);
  // Presenting runs the drawing commands SDL has queued, so the surface's pixels are complete
  // before the upload below.
  SDL_RenderPresent(overlayPainter_);
  if (!overlayTexture_) {
    glGenTextures(1, &overlayTexture_);
    glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    // OpenGL ES 2 by itself samples a texture whose sides are not powers of two only with clamped
    // edges and a filter without mipmaps; the defaults are neither.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, overlayTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A surface of 32-bit pixels made by SDL has rows of exactly its width.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               overlayPicture_->pixels);
  frame_->painter().drawWholeTexture(overlayTexture_, width, height, false, true);
}

std::shared_ptr<Picture> SdlGlesRenderer::readFrame() {
  return frame_->readFrame();
}

std::size_t SdlGlesRenderer::uploadAhead(Texture& texture) {
  return frame_->uploadAhead(texture);
}

}  // namespace engine
