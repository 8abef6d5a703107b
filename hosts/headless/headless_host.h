// HeadlessHost: runs the game without a window on the virtual clock, for tests and play scripts.
//
// start() prepares what a device would (files under the asset pack, a writable directory with
// the settings store in it, a 960 x 640 view drawn by the software renderer on demand, or every
// frame as a phone draws, in software or with the GLES painter in an EGL context, strict asset
// mode) and launches the application. Audio and links go to recorders, installed when
// the host is made and kept across restarts, and the simulated phone answers the bridge.
// Time passes only when asked: each frame is one Director::mainLoop and adds one frame interval
// (1/30 s) to the virtual clock. Every input call queues its event and runs exactly one frame, so
// the event has been dispatched (or dropped, during a scene transition) when the call returns.
// While the app is in the background the frame loop is stopped and frames do not run. Network
// answers are paced on the virtual clock: each comes a fixed number of frames after its request
// (engine/platform/network_pacing.h); a photo's completion comes in the frame after the one that
// drew it, the host waiting before that frame for the file to be written.
// See docs/hosts.md.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_renderer.h"
#include "hosts/common/simulated_phone.h"
#include "hosts/headless/play_host.h"

namespace engine {
class EglOffscreenContext;
class Node;
class Renderer;
enum class TouchPhase;
}  // namespace engine

// How the headless host draws: only the frames that are asked for (shots, photos, colour checks)
// or every frame, as a phone does; with the software painter or the GLES one (an EGL context
// without a display: Mesa's llvmpipe where there is no GPU).
struct HeadlessDrawing {
  bool everyFrame = false;
  bool gles = false;
};

class HeadlessHost : public PlayHost {
 public:
  struct Config {
    std::string assetsDir;  // the asset pack: the resource root
    std::string dataDir;    // the writable directory; created when missing
    engine::ApplicationFactory makeApplication;
    SimulatedPhoneSettings phone{};  // how the phone side answers
    std::string promotionServer;     // empty: no promotion requests
    HeadlessDrawing drawing{};
  };
  // Frames from a network request to its answer (network_pacing.h): 0.1 s of virtual time.
  static constexpr int kNetworkAnswerFrames = 3;

  explicit HeadlessHost(Config config);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Launches a fresh application; false (logged) when it refuses to start.
  bool start();
  // Ends the game and clears the engine's state; the data directory stays as it is.
  void stop();
  // Ends the game and launches it again on the same data directory, like relaunching the app.
  bool restart() override;
  bool isRunning() const { return application_ != nullptr; }
  engine::Application* application() const { return application_.get(); }
  // Null when SDL could not make the off-screen picture (logged); shots then fail.
  engine::Renderer* renderer() const override { return renderer_.get(); }
  // Whether frames are drawn with the GLES painter: asked for, and EGL gave a context.
  bool drawsWithGles() const { return egl_ != nullptr; }
  const Config& config() const { return config_; }

  // Virtual clock ---------------------------------------------------------------------------
  // Runs n frames (fewer once the game has ended; none while in the background).
  void advanceFrames(int frames) override;
  // Wall time of one frame, named by the scene it belongs to: the scene a transition brings in
  // while one runs (so the frame that built it counts for it), else the running scene.
  struct FrameTime {
    uint64_t frame;
    std::string scene;  // the class name of its main layer
    double milliseconds;
    double cpuMilliseconds;  // of the main thread: the frame's own work, without the time a busy
                             // machine kept the thread waiting
    bool sceneChange;  // a transition ran at its start or end: from the frame that asked for it
                       // to the one that finished the entrance
    std::uint64_t settingsSyncs = 0;  // syncs of the settings store in the frame
    bool captured = false;            // the frame was drawn for a screen capture (a photo)
    bool swapped = false;             // a change of scene swapped in it: the new one's first frame
    double residentMiB = 0;           // the process's resident memory after the frame
    double gpuTextureMiB = 0;         // pictures uploaded to the GLES painter's context then
    double screenPicturesMiB = 0;     // pictures the screen built last has asked for
    double waitedMilliseconds = 0;    // the host's wait before the frame for work due in it
                                      // (network answers, photos written), not part of it
  };
  // Starts (or stops) keeping the wall time of every frame that runs from now on.
  void recordFrameTimes(bool on) { recordingFrameTimes_ = on; }
  // Called after every frame with its time (one watcher; an empty function removes it).
  using FrameWatcher = std::function<void(const FrameTime&)>;
  void watchFrames(FrameWatcher watcher) { frameWatcher_ = std::move(watcher); }
  const std::vector<FrameTime>& frameTimes() const { return frameTimes_; }
  // The process's resident memory now (0 where /proc cannot be read).
  static double residentMiB();
  // A slow network: the answers to requests made from now on are handled framesFor(seconds)
  // frames after their request, never sooner than kNetworkAnswerFrames (0 goes back to that).
  // Requests under way keep their frame; the setting holds across restarts.
  void setNetworkAnswerDelay(double seconds) override;

  // Input, in design points; one frame each. A touch that begins on the phone's banner or its
  // shown interstitial goes to the phone, not the game, as in the window -----------------------
  void touchDown(engine::Vec2 point) override;
  void touchMove(engine::Vec2 point) override;
  // Lifts the finger where it is, or at the given point.
  void touchUp() override;
  void touchUp(engine::Vec2 point);
  bool isFingerDown() const override { return fingerDown_; }
  engine::Vec2 fingerPosition() const override { return finger_; }
  // The back key pressed and released in one frame.
  void pressBack() override;
  void accelerate(double x, double y, double z);

  // Lifecycle: the application's own callbacks, as the platform would call them (each once: a
  // second background before a foreground does nothing).
  void background() override;
  void foreground() override;
  bool isInBackground() const override { return inBackground_; }

  // Why nothing (or no setting) will be saved in the data directory, from the last start; empty
  // when it takes the game's files (host_storage.h).
  const std::string& storageWarning() const { return storageWarning_; }

  // Recorders -------------------------------------------------------------------------------
  // Every log line since the host was made.
  const std::vector<std::string>& logLines() const { return logLines_; }
  // Paths of every effect and music track started, in order.
  std::vector<std::string> startedSounds() const override;
  // Every link handed to the URL opener, in order.
  std::vector<std::string> openedUrls() const override;
  // Draws one frame (advancing the clock by one frame) and writes it as a PNG, the simulated
  // phone's banner over it as the window shows it (not its interstitial, so the game shows); false
  // (logged) when there is no renderer or the file cannot be written.
  bool saveFrame(const std::string& path) override;
  // The phone side of the bridge, installed as the bridge transport while the host lives.
  SimulatedPhone& phone() { return *phone_; }
  // The player closes the shown interstitial with its close box; the game hears of it in the
  // one frame this runs. False (and no frame) when no interstitial is shown.
  bool closeInterstitial() override;
  // The method names of every bridge message the game has sent, in order.
  std::vector<std::string> sentBridgeMethods() const override;

 private:
  void makeRenderer();
  void prepareEngine();
  void giveDecodersTheRestOfTheFrame(std::chrono::duration<double, std::milli> took);
  void sendTouch(engine::TouchPhase phase, engine::Vec2 point);

  Config config_;
  std::unique_ptr<engine::Application> application_;
  std::unique_ptr<engine::EglOffscreenContext> egl_;  // outlives the renderer drawing in it
  std::unique_ptr<engine::Renderer> renderer_;
  std::vector<std::string> logLines_;
  std::string storageWarning_;
  int logSink_ = 0;
  std::unique_ptr<SimulatedPhone> phone_;
  bool fingerDown_ = false;
  bool touchIsPhones_ = false;  // the touch in progress began on the phone's overlay
  bool inBackground_ = false;
  engine::Vec2 finger_;
  bool recordingFrameTimes_ = false;
  std::vector<FrameTime> frameTimes_;
  std::chrono::duration<double, std::milli> pacedWait_{};  // after the last frame, for the next
  FrameWatcher frameWatcher_;
};
