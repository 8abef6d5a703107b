/*
 * Renders into an SDL surface in ordinary memory and converts its pixels for whoever asks. The
 * surface is the single store of the frame: the software renderer draws into it, and its size is
 * the renderer's size. A painter turns the draw list into SDL commands, and presenting them
 * completes the picture, after which the read-back methods copy from the surface in the layout
 * they need without changing it.
 */
#include "engine/platform/headless_renderer.h"

#include <SDL.h>
#include <cassert>

#include "engine/core/log.h"
#include "engine/platform/picture.h"
#include "engine/platform/sdl_draw_list_painter.h"
#include "engine/scene/director.h"

namespace engine {

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int width, int height, Uploads uploads,
                                                           Frames frames) {
  assert(width > 0 && height > 0 && "empty headless frame");
  // Opaque pixels, as a screen shows them; the software renderer's fastest layout.
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!picture) {
    log("RENDER: cannot create a %dx%d frame: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(picture);
  if (!renderer) {
    log("RENDER: cannot create the software renderer: %s", SDL_GetError());
    // The software renderer draws into the surface without owning it, so the surface has to be
    // freed separately, here and in the destructor.
    SDL_FreeSurface(picture);
    return nullptr;
  }
  return std::unique_ptr<HeadlessRenderer>(
      new HeadlessRenderer(picture, renderer, uploads, frames));
}

HeadlessRenderer::HeadlessRenderer(SDL_Surface* picture, SDL_Renderer* renderer, Uploads uploads,
                                   Frames frames)
    : frames_(frames),
      picture_(picture),
      renderer_(renderer),
      painter_(std::make_unique<SdlDrawListPainter>(renderer, uploads)) {}

// Tears down in reverse order of dependence: the painter works with the renderer, and the renderer
// draws into the surface. Left to member destruction, the painter would go only after this body,
// when its renderer no longer exists.
HeadlessRenderer::~HeadlessRenderer() {
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(picture_);
}

int HeadlessRenderer::width() const {
  return picture_->w;
}

int HeadlessRenderer::height() const {
  return picture_->h;
}

void HeadlessRenderer::render(const DrawList& list, uint8_t fadeOpacity) {
  painter_->paint(list, Director::instance().getVisibleSize(), width(), height(), fadeOpacity);
  // The software renderer queues commands; presenting runs them into the picture.
  SDL_RenderPresent(renderer_);
  ++framesDrawn_;
}

// Gives a picture even before the first render, unlike the GL renderer, which returns null then.
// SDL_PIXELFORMAT_RGBA32 names a byte order, so the bytes come out as R, G, B, A on any processor.
std::shared_ptr<Picture> HeadlessRenderer::readFrame() {
  auto frame = std::make_shared<Picture>();
  frame->width = width();
  frame->height = height();
  frame->pixels.resize(frame->pitch() * std::size_t(frame->height));
  // The picture has no alpha channel; the conversion makes every pixel opaque.
  SDL_ConvertPixels(width(), height(), picture_->format->format, picture_->pixels, picture_->pitch,
                    SDL_PIXELFORMAT_RGBA32, frame->pixels.data(), int(frame->pitch()));
  return frame;
}

Color4B HeadlessRenderer::pixelAt(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width() && y < height() && "pixel outside the frame");
  // The pitch counts bytes and x counts pixels, so the row is found on a byte pointer first. With
  // a pitch of 400, pixel (2, 1) starts at byte 400 + 2 * 4 = 408.
  const auto* row = static_cast<const uint8_t*>(picture_->pixels) + y * picture_->pitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  Color4B color;
  SDL_GetRGBA(pixel, picture_->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

// Rows are written without gaps: a width of 100 gives an output pitch of 400 bytes, whatever pitch
// the surface has.
void HeadlessRenderer::copyArgbPixels(uint32_t* out) const {
  // The picture has no alpha channel; the conversion makes every pixel opaque.
  SDL_ConvertPixels(width(), height(), picture_->format->format, picture_->pixels, picture_->pitch,
                    SDL_PIXELFORMAT_ARGB8888, out, width() * static_cast<int>(sizeof(uint32_t)));
}

std::size_t HeadlessRenderer::uploadAhead(Texture& texture) {
  return painter_->uploadAhead(texture);
}

}  // namespace engine
