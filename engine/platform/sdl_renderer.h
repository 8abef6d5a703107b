// SdlRenderer: the window's renderer (SDL2 renderer API, accelerated when the system offers it,
// software otherwise). Draws every frame into an off-screen frame of the window's pixel size,
// shows it, and keeps it so that a capture after the frame reads exactly what was shown.
// HeadlessRenderer (headless_renderer.h) is the off-screen variant for tests and scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlDrawListPainter;

class SdlRenderer : public Renderer {
 public:
  // A renderer for the window; null (logged) when SDL can make none. The window must outlive it.
  static std::unique_ptr<SdlRenderer> create(SDL_Window* window);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void render(const DrawList& list, uint8_t fadeOpacity) override;
  bool rendersEveryFrame() const override { return true; }
  std::shared_ptr<Picture> readFrame() override;
  std::size_t uploadAhead(Texture& texture) override;
  // Drawn over every frame in window pixels just before it is shown, and not part of saved
  // frames: the desktop host's simulated phone (banner, interstitial) draws here.
  void setOverlay(std::function<void(SDL_Renderer*)> overlay) { overlay_ = std::move(overlay); }
  // The window's drawable size in pixels (larger than its size on high-density screens).
  int width() const override;
  int height() const override;

 private:
  explicit SdlRenderer(SDL_Renderer* renderer);
  // Remakes the off-screen frame when the window's pixel size has changed; false when the
  // renderer has no off-screen targets, and frames are then drawn straight to the window.
  bool prepareFrame();

  SDL_Renderer* renderer_;
  std::unique_ptr<SdlDrawListPainter> painter_;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool frameDrawn_ = false;
  std::function<void(SDL_Renderer*)> overlay_;
};

}  // namespace engine
