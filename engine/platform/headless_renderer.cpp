#include "engine/platform/headless_renderer.h"

#include <SDL.h>
#include <cassert>

#include "engine/core/log.h"
#include "engine/platform/png_file.h"
#include "engine/platform/sdl_draw_list_painter.h"
#include "engine/scene/director.h"

namespace engine {

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int width, int height, Uploads uploads) {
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
    SDL_FreeSurface(picture);
    return nullptr;
  }
  return std::unique_ptr<HeadlessRenderer>(new HeadlessRenderer(picture, renderer, uploads));
}

HeadlessRenderer::HeadlessRenderer(SDL_Surface* picture, SDL_Renderer* renderer, Uploads uploads)
    : picture_(picture),
      renderer_(renderer),
      painter_(std::make_unique<SdlDrawListPainter>(renderer, uploads)) {}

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

bool HeadlessRenderer::saveFrame(const std::string& path) {
  return savePngFile(picture_, path);
}

bool HeadlessRenderer::saveFrame(const std::string& path,
                                 const std::function<void(SDL_Renderer*)>& overlay) {
  SDL_Surface* copy = SDL_DuplicateSurface(picture_);
  SDL_Renderer* painter = copy ? SDL_CreateSoftwareRenderer(copy) : nullptr;
  if (!painter) {
    log("RENDER: cannot copy the frame for %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(copy);
    return false;
  }
  overlay(painter);
  SDL_RenderPresent(painter);
  const bool saved = savePngFile(copy, path);
  SDL_DestroyRenderer(painter);
  SDL_FreeSurface(copy);
  return saved;
}

Color4B HeadlessRenderer::pixelAt(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width() && y < height() && "pixel outside the frame");
  const auto* row = static_cast<const uint8_t*>(picture_->pixels) + y * picture_->pitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  Color4B color;
  SDL_GetRGBA(pixel, picture_->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

void HeadlessRenderer::copyArgbPixels(uint32_t* out) const {
  // The picture has no alpha channel; the conversion makes every pixel opaque.
  SDL_ConvertPixels(width(), height(), picture_->format->format, picture_->pixels, picture_->pitch,
                    SDL_PIXELFORMAT_ARGB8888, out, width() * static_cast<int>(sizeof(uint32_t)));
}

}  // namespace engine
