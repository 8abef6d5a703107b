// AndroidHost: runs the game inside the Android app. The app's Java side drives it through the
// lifecycle entries (lifecycle_jni.cpp), all on the engine thread: start once the surface exists,
// one frame per call of the phone's frame callback, touches, the back key, tilt, going to the
// background and back, and new surface sizes.
//
// Set-up, as the other hosts do it: files under the asset pack and the writable directory with
// the settings store in it, a view with the surface size, a renderer, the SDL_mixer audio engine
// and the URL opener the caller gives. Frames are drawn on the GPU into the surface of the GL
// context current on the engine thread (the GLSurfaceView's); where no GLES 2 context is
// current when the surface is set up, the software renderer draws into an off-screen picture
// instead. Either way the last frame can be copied out. Time is the engine's fixed frame interval
// per frame; the Java side paces frames. The host knows no JNI. See docs/android.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/platform/application.h"

namespace engine {
class GlesRenderer;
class HeadlessRenderer;
class Renderer;
class UrlOpener;
enum class TouchPhase;
}  // namespace engine

class AndroidHost {
 public:
  struct Config {
    int widthPx = 0;  // the surface
    int heightPx = 0;
    std::string assetsDir;  // the asset pack, unpacked from the app into a directory
    std::string dataDir;    // the app's private writable directory
    engine::ApplicationFactory makeApplication;
    std::unique_ptr<engine::UrlOpener> urlOpener;
    std::string promotionServer;  // empty: no promotion requests
  };

  // The process has one host; it lives as long as the process.
  static AndroidHost& instance();
  ~AndroidHost();

  // Sets the engine up and launches the application; false (logged) when the surface is empty,
  // the asset pack is not a directory, the data directory is not named or the application
  // refuses to start. A missing data directory is made.
  bool start(Config config);
  // Ends the game and clears the engine's state and the promotion downloader, as the end of the
  // process would (the data directory stays). start() may follow.
  void stop();
  bool isRunning() const { return application_ != nullptr; }

  // One frame of the frame loop; false when none ran (not started, in the background, ended).
  bool runFrame();
  // The game has ended itself: the app should finish.
  bool hasEnded() const;
  // The frame interval the game asked for, in seconds, for the Java side's pacing.
  double frameInterval() const;

  // A new surface size: the view stretches to it and frames are drawn at that size.
  void resizeSurface(int widthPx, int heightPx);
  // A new GL context is current (the old one was lost with every texture and shader in it):
  // the GPU renderer makes them again in the new one, or takes over from the software
  // renderer. The scene is not reloaded. Nothing happens while the game is not running.
  void surfaceCreated();
  // Whether frames are drawn by the GPU renderer.
  bool drawsOnGpu() const { return gles_ != nullptr; }
  // Pixels in a frame: width x height of the surface, 0 when there is no picture.
  std::size_t framePixelCount() const;
  // Copies the last frame (opaque 0xAARRGGBB, rows from the top) into `argb`; false when it
  // holds fewer than framePixelCount() pixels or there is no picture. Logs nothing. On the GPU
  // it reads the surface back, so it must come before the surface's buffers are swapped.
  bool copyFrame(uint32_t* argb, std::size_t count) const;

  // Input, queued for the next frame. Touches are in surface pixels, origin top left.
  void touch(engine::TouchPhase phase, engine::Vec2 pixel);
  void pressBack();
  void accelerate(double x, double y, double z);

  // The application's own background and foreground callbacks.
  void pause();
  void resume();

 private:
  AndroidHost();
  // The renderer for a surface of that size: the GPU one where a GLES 2 context is current.
  void makeRenderer(int widthPx, int heightPx);
  void dropRenderer();
  engine::Renderer* renderer() const;

  std::unique_ptr<engine::Application> application_;
  std::unique_ptr<engine::GlesRenderer> gles_;
  std::unique_ptr<engine::HeadlessRenderer> software_;
};
