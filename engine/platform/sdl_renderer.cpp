/*
 * Draws through SDL's renderer API and keeps the last frame in a texture that can be read after it
 * was shown. render() points SDL at that off-screen frame, lets the painter draw the list there,
 * copies the result to the window, then adds the overlay and presents. Where no off-screen frame
 * can be had, the painter draws straight to the window and readFrame() has nothing to give.
 */
#include "engine/platform/sdl_renderer.h"

#include <SDL.h>
#include <cassert>

#include "engine/core/log.h"
#include "engine/platform/picture.h"
#include "engine/platform/sdl_draw_list_painter.h"
#include "engine/scene/director.h"

namespace engine {

std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Window* window) {
  assert(window && "renderer without a window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) {
    log("RENDER: no accelerated renderer (%s), using software", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    log("RENDER: cannot create a renderer: %s", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), painter_(std::make_unique<SdlDrawListPainter>(renderer)) {}

SdlRenderer::~SdlRenderer() {
  // Painter and frame go while renderer_ still exists: SDL frees a renderer's textures along with
  // it, and frame_ would then be destroyed twice.
  painter_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
}

int SdlRenderer::width() const {
  int w = 0;
  SDL_GetRendererOutputSize(renderer_, &w, nullptr);
  return w;
}

int SdlRenderer::height() const {
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, nullptr, &h);
  return h;
}

bool SdlRenderer::prepareFrame() {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  const int w = width(), h = height();
  if (frame_ && w == frameWidth_ && h == frameHeight_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
  frameWidth_ = w;
  frameHeight_ = h;
  // A new target's contents are undefined, so readFrame() refuses until render() has filled it.
  // When creation fails, the null frame_ makes the next call try again.
  frameDrawn_ = false;
  if (!frame_) log("RENDER: cannot create the off-screen frame: %s", SDL_GetError());
  return frame_ != nullptr;
}

void SdlRenderer::render(const DrawList& list, uint8_t fadeOpacity) {
  if (width() <= 0 || height() <= 0) return;  // minimised: nothing to draw into
  const bool offScreen = prepareFrame();
  if (offScreen) SDL_SetRenderTarget(renderer_, frame_);
  const Size design = Director::instance().getVisibleSize();
  painter_->paint(list, design, width(), height(), fadeOpacity);
  if (offScreen) {
    // SDL gives the output size of the current target, so the window must be the target again
    // before the next prepareFrame() measures it with width() and height().
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  frameDrawn_ = offScreen;
  if (overlay_) overlay_(renderer_);
  SDL_RenderPresent(renderer_);
}

std::shared_ptr<Picture> SdlRenderer::readFrame() {
  if (!frameDrawn_) {
    log("RENDER: no frame to read back");
    return nullptr;
  }
  auto frame = std::make_shared<Picture>();
  frame->width = frameWidth_;
  frame->height = frameHeight_;
  frame->pixels.resize(frame->pitch() * std::size_t(frame->height));
  // Pixels are read from the current target, so the frame is selected first; the window is
  // restored even when the read fails.
  SDL_SetRenderTarget(renderer_, frame_);
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                         frame->pixels.data(), int(frame->pitch())) == 0;
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!read) {
    log("RENDER: cannot read the frame back: %s", SDL_GetError());
    return nullptr;
  }
  // The off-screen frame may carry the alpha its pictures left; a screen shows it opaque.
  for (std::size_t i = 3; i < frame->pixels.size(); i += 4) frame->pixels[i] = 255;
  return frame;
}

std::size_t SdlRenderer::uploadAhead(Texture& texture) {
  return painter_->uploadAhead(texture);
}

}  // namespace engine
