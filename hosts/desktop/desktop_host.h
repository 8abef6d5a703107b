// DesktopHost: the game in a window. A 960 x 640 resizable window whose whole area shows the
// design area stretched (the view's frame size follows the window's pixel size); the left mouse
// button is the finger; Escape and Backspace are the back key; minimising and restoring are the
// application's background and foreground callbacks (which stop and start the frame loop).
// Frames are paced at the director's frame interval, and the game is handed at most one input a
// frame, as a script gives it (moves that come within one frame are one move). F12 writes a
// screenshot. The simulated phone answers the bridge and draws its banner and interstitial over
// the game; links are printed.
//
// It is also a PlayHost: a play script can play in it, in real time, while the player's own
// mouse and keys are ignored; and a PlayRecorder can be attached, which is handed every input as
// the game gets it. See docs/hosts.md and docs/play-scripts.md, "Recording".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/application.h"
#include "hosts/common/simulated_phone.h"
#include "hosts/desktop/window_renderer.h"
#include "hosts/headless/play_host.h"

class PlayRecorder;

namespace engine {
class Renderer;
enum class TouchPhase;
}  // namespace engine

class DesktopHost : public PlayHost {
 public:
  struct Config {
    std::string assetsDir;
    std::string dataDir;  // created when missing
    engine::ApplicationFactory makeApplication;
    std::optional<uint64_t> frameLimit;  // quit after this many frames
    SimulatedPhoneSettings phone{};      // how the phone side answers
    WindowRenderer renderer = WindowRenderer::Software;
    std::string promotionServer;     // empty: no promotion requests
    std::string shotsDir = "shots";  // where F12 and a script's shots write
    unsigned seed = 1;  // for the C library's generator, as headless, so a recording replays
  };
  // Called after every frame with the number of frames run so far (tests push events here).
  using FrameHook = std::function<void(uint64_t frames)>;

  explicit DesktopHost(Config config);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Opens the window and launches the application; false (logged) when either fails.
  bool start();
  // After a failed start: there was no display to open the window on.
  bool hasNoDisplay() const { return noDisplay_; }
  // Runs until the window is closed, the game ends or the frame limit is reached.
  void run(const FrameHook& afterFrame = {});
  uint64_t framesRun() const { return frames_; }

  // While a script plays, the player's mouse and keys are ignored (F12 and closing still work).
  void setScripted(bool scripted) { scripted_ = scripted; }
  // Hands every input, lifecycle change, phone event and F12 shot to the recorder (null: none).
  void setRecorder(PlayRecorder* recorder);

  SDL_Window* window() const { return window_; }
  SimulatedPhone& phone() { return phone_; }

  // PlayHost ---------------------------------------------------------------------------------
  void advanceFrames(int frames) override;
  bool stopped() const override;
  void touchDown(engine::Vec2 point) override;
  void touchMove(engine::Vec2 point) override;
  void touchUp() override;
  bool isFingerDown() const override { return fingerDown_; }
  engine::Vec2 fingerPosition() const override { return finger_; }
  void pressBack() override;
  void background() override;
  void foreground() override;
  bool isInBackground() const override { return inBackground_; }
  bool restart() override;
  bool closeInterstitial() override;
  // The window's network is the real one, answered when it answers: nothing to pace.
  void setNetworkAnswerDelay(double) override {}
  std::vector<std::string> startedSounds() const override;
  std::vector<std::string> sentBridgeMethods() const override;
  std::vector<std::string> openedUrls() const override;
  bool saveFrame(const std::string& path) override;
  engine::Renderer* renderer() const override { return renderer_.get(); }

 private:
  // What the player did, waiting for its frame.
  struct PendingInput {
    enum class Kind { Touch, BackPressed, BackReleased } kind;
    engine::TouchPhase phase{};
    engine::Vec2 pixel;  // renderer pixels, origin top left
  };

  // One frame: the window's events, at most one input for the game, the frame, a screenshot
  // when one was asked for, then the pause to the next frame's time.
  void runFrame();
  void handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void queueMouse(int x, int y, engine::TouchPhase phase);
  void deliverPendingInput();
  // A touch to the game (or to the phone's overlay, when it began there), as the script's or
  // the player's finger.
  void deliverTouch(engine::TouchPhase phase, engine::Vec2 design, engine::Vec2 pixel);
  void deliverBackKey(bool pressed);
  // Before a script's input: a screenshot asked for takes its own frame.
  void takeWantedShot();
  std::string nextShotName() const;
  void pace();
  void followWindowSize();
  // The renderer the configuration names, with the phone drawing over its frames.
  bool makeRenderer();
  bool launchGame();
  void endGameSession();
  void stop();

  Config config_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  SimulatedPhone phone_;
  std::unique_ptr<engine::Application> application_;
  PlayRecorder* recorder_ = nullptr;
  FrameHook afterFrame_;
  std::deque<PendingInput> pending_;
  bool mouseDown_ = false;  // the left button as the window last saw it
  engine::Vec2 lastMousePixel_;
  bool fingerDown_ = false;     // the game's (or the phone's) finger
  bool touchIsPhones_ = false;  // the touch in progress began on the phone's overlay
  engine::Vec2 finger_;
  bool scripted_ = false;
  bool scriptInputQueued_ = false;  // the frame about to run has a script's input
  bool shotWanted_ = false;
  bool quit_ = false;
  bool inBackground_ = false;
  bool videoStarted_ = false;
  bool noDisplay_ = false;
  uint64_t frames_ = 0;
  uint64_t nextFrameTicks_ = 0;
};

// The executable's window mode: starts a desktop host, plays the script (when given) visibly,
// records into `recordPath` (when given) with `runWith` as its "# run with:" options, runs the
// game until the window closes and stops; the exit status (hosts/desktop/exit_status.h).
struct WindowPlay {
  std::optional<std::string> scriptPath;
  std::string recordPath;
  std::string runWith;
};
int runDesktop(DesktopHost::Config config, const WindowPlay& play = {});
