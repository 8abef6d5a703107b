// SdlGlesRenderer: the window's GPU renderer: an OpenGL ES 2 context of an SDL window, drawing
// every frame with GlesRenderer into an off-screen frame of the window's pixel size, which is
// then shown, with the host's overlay over it, and kept, so that a capture after the frame reads
// exactly what was shown (as SdlRenderer does on the SDL renderer API).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/renderer.h"

namespace engine {

class GlesRenderer;

class SdlGlesRenderer : public Renderer {
 public:
  // Asks SDL for OpenGL ES 2 contexts; call before the window is made, which needs
  // SDL_WINDOW_OPENGL.
  static void requestContextAttributes();
  // A renderer for the window; null (logged) when SDL gives it no OpenGL ES 2 context. The
  // window must outlive it.
  static std::unique_ptr<SdlGlesRenderer> create(SDL_Window* window);
  ~SdlGlesRenderer() override;
  SdlGlesRenderer(const SdlGlesRenderer&) = delete;
  SdlGlesRenderer& operator=(const SdlGlesRenderer&) = delete;

  void render(const DrawList& list, uint8_t fadeOpacity) override;
  bool rendersEveryFrame() const override { return true; }
  std::shared_ptr<Picture> readFrame() override;
  std::size_t uploadAhead(Texture& texture) override;
  // Drawn over every frame in window pixels just before it is shown, and not part of saved
  // frames. It paints with SDL's software renderer onto a transparent picture of the window's
  // size, which is laid over the frame.
  void setOverlay(std::function<void(SDL_Renderer*)> overlay) { overlay_ = std::move(overlay); }
  // The window's drawable size in pixels.
  int width() const override;
  int height() const override;

 private:
  SdlGlesRenderer(SDL_Window* window, SDL_GLContext context, std::unique_ptr<GlesRenderer> frame);
  void drawOverlay(int width, int height);

  SDL_Window* window_;
  SDL_GLContext context_;
  std::unique_ptr<GlesRenderer> frame_;
  std::function<void(SDL_Renderer*)> overlay_;
  SDL_Surface* overlayPicture_ = nullptr;
  SDL_Renderer* overlayPainter_ = nullptr;
  unsigned overlayTexture_ = 0;
};

}  // namespace engine
