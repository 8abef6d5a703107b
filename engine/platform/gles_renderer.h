// GlesRenderer: draws frames with OpenGL ES 2.0 (GlesDrawListPainter) in the GL context current
// on the calling thread, either into the framebuffer bound when a frame starts (the surface of
// the Android app's GLSurfaceView) or into an off-screen frame of its own (the window, tests).
// The frame is read back with glReadPixels for captures and copies, so they must happen before
// the surface's buffers are swapped (the frame loop serves captures right after drawing).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gles_draw_list_painter.h"
#include "engine/platform/renderer.h"

namespace engine {

class GlesRenderer : public Renderer {
 public:
  enum class Target { BoundFramebuffer, OffScreen };
  enum class Frames { EveryFrame, OnDemand };

  // A renderer of width x height pixels in the current context; null (logged) when no GLES 2
  // context is current or the off-screen frame cannot be made.
  static std::unique_ptr<GlesRenderer> create(int width, int height, Target target, Frames frames);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  void render(const DrawList& list, uint8_t fadeOpacity) override;
  bool rendersEveryFrame() const override { return frames_ == Frames::EveryFrame; }
  std::shared_ptr<Picture> readFrame() override;
  std::size_t uploadAhead(Texture& texture) override;
  int width() const override { return width_; }
  int height() const override { return height_; }

  // Frames are drawn at the new size from now on; false (logged) when the off-screen frame
  // cannot be remade.
  bool resize(int width, int height);
  // The last frame as opaque 0xAARRGGBB words, rows from the top: width() * height() of them.
  void copyArgbPixels(uint32_t* out);
  // The context was lost and a new one is current: shaders, the off-screen frame and the
  // textures (uploaded again from their pixels when drawn) are made anew in it. The scene is
  // untouched. False (logged) when the new context cannot hold the off-screen frame.
  bool restoreContext();
  // The off-screen frame's texture (rows upwards); 0 for the bound framebuffer.
  GLuint frameTexture() const { return frameTexture_; }
  GlesDrawListPainter& painter() { return painter_; }
  const GlesDrawListPainter::Stats& stats() const { return painter_.stats(); }
  std::size_t textureBytes() const { return painter_.textureBytes(); }
  int framesDrawn() const { return framesDrawn_; }

  // Whether a GLES 2 (or later) context is current on the calling thread.
  static bool contextIsCurrent();

 private:
  GlesRenderer(int width, int height, Target target, Frames frames);
  bool makeFrame();
  void deleteFrame();
  void bindFrame() const;
  // The last frame as RGBA bytes into out (width * height * 4), rows from the top, alpha opaque.
  void readPixels(uint8_t* out);

  int width_;
  int height_;
  Target target_;
  Frames frames_;
  GlesDrawListPainter painter_;
  GLuint framebuffer_ = 0;
  GLuint frameTexture_ = 0;
  GLint boundFramebuffer_ = 0;  // the target's framebuffer as bound when the last frame began
  int framesDrawn_ = 0;
  std::vector<uint8_t> readBack_;
};

}  // namespace engine
