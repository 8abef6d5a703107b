// DesktopHost: the game in a window. A 960 x 640 resizable window whose whole area shows the
// design area stretched (the view's frame size follows the window's pixel size); the left mouse
// button is the finger; Escape and Backspace are the back key; minimising and restoring are the
// application's background and foreground callbacks (which stop and start the frame loop).
// Frames are paced at the director's frame interval. The simulated phone answers the bridge and
// draws its banner and interstitial over the game; links are printed. See docs/hosts.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/application.h"
#include "hosts/common/simulated_phone.h"
#include "hosts/desktop/window_renderer.h"

namespace engine {
class Renderer;
enum class TouchPhase;
}  // namespace engine

class DesktopHost {
 public:
  struct Config {
    std::string assetsDir;
    std::string dataDir;  // created when missing
    engine::ApplicationFactory makeApplication;
    std::optional<uint64_t> frameLimit;  // quit after this many frames
    SimulatedPhoneSettings phone{};      // how the phone side answers
    WindowRenderer renderer = WindowRenderer::Software;
    std::string promotionServer;  // empty: no promotion requests
  };
  // Called after every frame with the number of frames run so far (tests push events here).
  using FrameHook = std::function<void(uint64_t frames)>;

  explicit DesktopHost(Config config);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Opens the window and launches the application; false (logged) when either fails.
  bool start();
  // After a failed start: there was no display to open the window on.
  bool hasNoDisplay() const { return noDisplay_; }
  // Runs until the window is closed, the game ends or the frame limit is reached.
  void run(const FrameHook& afterFrame = {});
  uint64_t framesRun() const { return frames_; }

  SDL_Window* window() const { return window_; }
  engine::Renderer* renderer() const { return renderer_.get(); }
  SimulatedPhone& phone() { return phone_; }

 private:
  // False when the host should quit.
  bool handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void handleMouse(int x, int y, engine::TouchPhase phase);
  void followWindowSize();
  // The renderer the configuration names, with the phone drawing over its frames.
  bool makeRenderer();
  void stop();

  Config config_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  SimulatedPhone phone_;
  std::unique_ptr<engine::Application> application_;
  bool fingerDown_ = false;
  bool videoStarted_ = false;
  bool noDisplay_ = false;
  uint64_t frames_ = 0;
};

// The executable's window mode: starts, runs and stops a desktop host; the exit status
// (hosts/desktop/exit_status.h).
int runDesktop(DesktopHost::Config config);
