// HeadlessRenderer: draws frames with SDL's software renderer into an off-screen picture. It
// needs no display and no video driver (the video subsystem is never initialised), so it runs
// in tests, scripts and on servers. Frames are drawn on demand (see Director::requestFrame), or
// every frame where a host draws as a phone does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/renderer.h"
#include "engine/platform/sdl_draw_list_painter.h"
#include "engine/scene/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class HeadlessRenderer : public Renderer {
 public:
  using Uploads = SdlDrawListPainter::Uploads;
  enum class Frames { OnDemand, EveryFrame };

  // A renderer with an off-screen picture of width x height pixels; null (logged) when SDL
  // cannot make one. A host that asks for a frame only now and then (screenshots, photos)
  // passes Uploads::PerDraw, one that draws every frame keeps them.
  static std::unique_ptr<HeadlessRenderer> create(int width, int height,
                                                  Uploads uploads = Uploads::Kept,
                                                  Frames frames = Frames::OnDemand);
  ~HeadlessRenderer() override;
  HeadlessRenderer(const HeadlessRenderer&) = delete;
  HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

  void render(const DrawList& list, uint8_t fadeOpacity) override;
  bool rendersEveryFrame() const override { return frames_ == Frames::EveryFrame; }
  std::shared_ptr<Picture> readFrame() override;
  std::size_t uploadAhead(Texture& texture) override;
  int width() const override;
  int height() const override;

  // The colour of a pixel of the last frame (origin top left, as in the saved picture).
  Color4B pixelAt(int x, int y) const;
  // The last frame as opaque 0xAARRGGBB words, rows from the top: width() * height() of them,
  // the layout an Android bitmap takes.
  void copyArgbPixels(uint32_t* out) const;
  // How many frames have been drawn.
  int framesDrawn() const { return framesDrawn_; }

 private:
  HeadlessRenderer(SDL_Surface* picture, SDL_Renderer* renderer, Uploads uploads, Frames frames);

  Frames frames_;
  SDL_Surface* picture_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlDrawListPainter> painter_;
  int framesDrawn_ = 0;
};

}  // namespace engine
