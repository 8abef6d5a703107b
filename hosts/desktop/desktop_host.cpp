/*
 * Runs the game in an SDL window and, in runDesktop(), wraps that in an optional script and
 * recording. Window events and script calls meet in deliverTouch() and deliverBackKey(), which
 * pass input to the phone's overlay or the engine's dispatcher and tell the recorder. Player input
 * first waits in pending_, and runFrame() takes one entry a frame; a script call delivers its
 * input and runs its own frame. The director, audio engine, URL opener and bridge transport are
 * shared across the process, so start() installs this host's objects there before launching, and
 * stop() takes the game down before the renderer and window it draws with.
 */
#include "hosts/desktop/desktop_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/mixer_audio_engine.h"
#include "engine/platform/sdl_gles_renderer.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/texture_cache.h"
#include "engine/scene/view.h"
#include "hosts/common/game_session.h"
#include "hosts/common/host_storage.h"
#include "hosts/common/phone_overlay.h"
#include "hosts/desktop/exit_status.h"
#include "hosts/desktop/heard_in_window.h"
#include "hosts/headless/play_recorder.h"
#include "hosts/headless/play_script_runner.h"
#include "hosts/headless/script_file.h"
#include "promo/promotion_server.h"

using namespace engine;

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
// While the frame loop is stopped (in the background), how long to wait for an event.
constexpr int kIdleWaitMilliseconds = 100;

// The value of an environment variable, empty when it is unset.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from a null pointer, so an unset variable becomes an empty
  // string here.
  return value ? value : "";
}

// The video drivers that can reach a display, as SDL's driver list, and the settings that named
// them (for the message when none answers). Without a choice SDL would fall back to its
// off-screen driver: a window nobody sees, and a game that seems to hang.
struct DisplayChoice {
  std::string drivers;
  std::string namedBy;
};

// With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 the drivers are "wayland,x11", tried in that
// order, and namedBy reads "WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0". With neither set both
// fields stay empty, which start() takes as no display.
DisplayChoice chooseDisplay() {
  if (const std::string chosen = environment("SDL_VIDEODRIVER"); !chosen.empty()) {
    return {chosen, "SDL_VIDEODRIVER=" + chosen};  // the user's own choice, off-screen included
  }
  DisplayChoice choice;
  for (const auto& [variable, driver] :
       {std::pair{"WAYLAND_DISPLAY", "wayland"}, std::pair{"DISPLAY", "x11"}}) {
    const std::string value = environment(variable);
    // A variable that is set but empty counts as unset.
    if (value.empty()) continue;
    const std::string separator = choice.drivers.empty() ? "" : ",";
    choice.drivers += separator + driver;
    choice.namedBy += (choice.namedBy.empty() ? "" : " and ") + std::string(variable) + "=" + value;
  }
  return choice;
}

constexpr const char* kPlayHeadless =
    "to play without a window: mirabloom --headless [--script FILE] [--shots DIR] (or "
    "scripts/run)";

bool isBackKey(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

// The phone's settings are read from config_, since the parameter has been moved from by then.
// This relies on config_ being declared before phone_ in the class.
DesktopHost::DesktopHost(Config config) : config_(std::move(config)), phone_(config_.phone) {}

// A start() that failed halfway ends here too, so stop() has to cope with a missing window,
// renderer or application.
DesktopHost::~DesktopHost() {
  stop();
}

bool DesktopHost::start() {
  const DisplayChoice display = chooseDisplay();
  if (display.drivers.empty()) {
    log("DESKTOP: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; %s", kPlayHeadless);
    noDisplay_ = true;
    return false;
  }
  // SDL reads the hint while it starts the video subsystem, so it has to be set first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, display.drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("DESKTOP: no display: %s does not answer (%s); %s", display.namedBy.c_str(), SDL_GetError(),
        kPlayHeadless);
    noDisplay_ = true;
    return false;
  }
  // Noted before anything else can fail, so that stop() shuts SDL down even when the window or the
  // renderer could not be made.
  videoStarted_ = true;
  const bool gles = config_.renderer == WindowRenderer::Gles;
  // SDL applies OpenGL attributes when it creates a window; asked for later they would not affect
  // this one.
  if (gles) SdlGlesRenderer::requestContextAttributes();
  window_ = SDL_CreateWindow(
      "Mirabloom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gles ? SDL_WINDOW_OPENGL : 0));
  if (!window_) {
    log("DESKTOP: cannot open the window: %s", SDL_GetError());
    return false;
  }
  if (!makeRenderer()) return false;

  // startedSounds() and openedUrls() cast the shared objects back to these Heard types to read
  // what they noted, so another type installed here would leave a script with empty lists.
  AudioEngine::setShared(std::make_unique<HeardAudioEngine>(std::make_unique<MixerAudioEngine>()));
  UrlOpener::setShared(std::make_unique<HeardUrlOpener>());
  // The transport is handed a plain pointer to a member of this host, which is why stop() takes it
  // out again.
  BridgeTransport::install(&phone_);
  // Seeded once, as the headless run is: a relaunch goes on with the same sequence.
  std::srand(config_.seed);
  return launchGame();
}

// The part of starting that restart() repeats: the window, renderer, phone and audio engine are
// kept, while the storage, engine state, view and application are set up anew. The view and
// renderer come before followWindowSize(), which uses both, and the application comes last, when
// all it may ask for is in place.
bool DesktopHost::launchGame() {
  prepareHostStorage(config_.assetsDir, config_.dataDir);
  resetEngineState();
  Director& director = Director::instance();
  director.setView(std::make_unique<View>("desktop"));
  director.setRenderer(renderer_.get());
  followWindowSize();
  setPromotionServer(config_.promotionServer);
  application_ = launchApplication(config_.makeApplication, "DESKTOP");
  return application_ != nullptr;
}

// Does nothing without an application, so stop() may follow a restart or a failed launch. Queued
// input and the finger belong to the old game and are dropped; frames_ is kept, so a frame limit
// counts across restarts.
void DesktopHost::endGameSession() {
  if (!application_) return;
  endGame();
  application_.reset();
  SettingsStore::shared().close();
  pending_.clear();
  fingerDown_ = touchIsPhones_ = inBackground_ = false;
}

// The host doesn't own the recorder, and the phone's listener holds the bare pointer too. Detach
// it with null before destroying it while the host is still in use.
void DesktopHost::setRecorder(PlayRecorder* recorder) {
  recorder_ = recorder;
  if (!recorder) {
    phone_.setListener(nullptr);
    return;
  }
  phone_.setListener([recorder](PhoneEvent event) { recorder->phoneEvent(event); });
}

// Frames ------------------------------------------------------------------------------------

bool DesktopHost::stopped() const {
  // The limit is checked before a frame runs: with a limit of 5 the frames counted 1 to 5 run and
  // a sixth does not; a limit of 0 runs none.
  return quit_ || Director::instance().isEnded() ||
         (config_.frameLimit && frames_ >= *config_.frameLimit);
}

void DesktopHost::run(const FrameHook& afterFrame) {
  afterFrame_ = afterFrame;
  Director& director = Director::instance();
  nextFrameTicks_ = SDL_GetPerformanceCounter();
  while (!stopped()) {
    // With the loop stopped no frame runs, and so none is counted towards the limit. Waiting for
    // an event keeps the processor idle, and the timeout lets stopped() be looked at again.
    if (!director.isAnimating()) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kIdleWaitMilliseconds)) handle(event);
      // Moves the schedule along with the wait, so the time spent idle does not count as lateness
      // once frames run again.
      nextFrameTicks_ = SDL_GetPerformanceCounter();
      continue;
    }
    runFrame();
  }
}

// May run fewer frames than asked for: it ends early once the host has stopped or the frame loop
// is paused.
void DesktopHost::advanceFrames(int frames) {
  for (int i = 0; i < frames && !stopped() && Director::instance().isAnimating(); ++i) runFrame();
}

void DesktopHost::runFrame() {
  SDL_Event event;
  while (!quit_ && SDL_PollEvent(&event)) handle(event);
  Director& director = Director::instance();
  // The events just handled may have closed the window or minimised it. The frame is then neither
  // run nor counted.
  if (stopped() || !director.isAnimating()) return;
  // A screenshot's frame takes no input, as a script's `shot` does; a script's input already
  // queued for this frame puts it off by one.
  const bool shooting = shotWanted_ && !scriptInputQueued_;
  std::string shot;
  if (shooting) {
    shotWanted_ = false;
    shot = nextShotName();
    // Recorded before the frame runs, so the shot stands in the recording ahead of anything that
    // frame causes. The player's waiting input stays in pending_ for a later frame.
    if (recorder_) recorder_->shot(shot);
  } else if (!scripted_) {
    deliverPendingInput();
  }
  director.mainLoop();
  // Counted before the hook is called, so the hook sees 1 after the first frame.
  ++frames_;
  scriptInputQueued_ = false;
  // Saved only after mainLoop(), so the picture holds the frame just run. A folder that cannot be
  // created raises no exception, because the error goes to ec; the log line appears only when
  // saving worked.
  if (shooting) {
    std::error_code ec;
    std::filesystem::create_directories(config_.shotsDir, ec);
    const std::string path = (std::filesystem::path(config_.shotsDir) / shot).string();
    if (renderer_->saveFrame(path)) log("DESKTOP: screenshot written to %s", path.c_str());
  }
  if (afterFrame_) afterFrame_(frames_);
  pace();
}

// Pace at the frame interval; after a stall start afresh rather than rushing to catch up.
void DesktopHost::pace() {
  const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
  const auto interval =
      static_cast<uint64_t>(Director::instance().getAnimationInterval() * ticksPerSecond);
  // The target advances by whole intervals rather than from the present time, so small delays even
  // out. At 1,000,000 ticks a second and 1/60 s a frame, the interval is 16,666 ticks. A frame
  // 4,000 ticks early sleeps 4 ms; one 10,000 late doesn't sleep and keeps its target, so the next
  // wait is shorter; one 20,000 late exceeds the interval and restarts the schedule from now.
  nextFrameTicks_ += interval;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (now < nextFrameTicks_) {
    SDL_Delay(static_cast<uint32_t>((nextFrameTicks_ - now) * 1000 / ticksPerSecond));
  } else if (now - nextFrameTicks_ > interval) {
    nextFrameTicks_ = now;
  }
}

// The next free "shot-NN.png" in the shots folder.
std::string DesktopHost::nextShotName() const {
  // Counts from 1 each time, so gaps are filled: with shot-01.png and shot-03.png present the
  // answer is shot-02.png. After 99 the number simply grows to three digits. A lookup that fails
  // counts as a free name, which ends the loop.
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%02d.png", n);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(config_.shotsDir) / name, ec)) return name;
  }
}

// The window's events ---------------------------------------------------------------------

void DesktopHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        queueMouse(event.button.x, event.button.y, TouchPhase::Began);
      }
      break;
    case SDL_MOUSEMOTION:
      // Sent on for every motion, button or not; queueMouse() drops those without a press before
      // them.
      queueMouse(event.motion.x, event.motion.y, TouchPhase::Moved);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        queueMouse(event.button.x, event.button.y, TouchPhase::Ended);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key sends repeated key-down events. Without this check one long press would queue
      // many back presses or ask for more than one screenshot.
      if (event.key.repeat) break;
      // Only a wish is noted here; runFrame() takes the picture. It is not tied to scripted_, so
      // it works during a script, unlike the back key below.
      if (event.key.keysym.sym == SDLK_F12 && event.type == SDL_KEYDOWN) shotWanted_ = true;
      if (isBackKey(event.key.keysym.sym) && !scripted_) {
        pending_.push_back({event.type == SDL_KEYDOWN ? PendingInput::Kind::BackPressed
                                                      : PendingInput::Kind::BackReleased});
      }
      break;
    default:
      break;
  }
}

void DesktopHost::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    // SDL sends this for size changes by the user and by the program alike, so the view's frame
    // size follows both.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      followWindowSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      background();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      foreground();
      break;
    default:
      break;
  }
}

// Mouse positions come in window coordinates; the view works in the renderer's pixels, which
// differ on high-density screens. Moves that come before the game has taken the previous one
// are one move: the game sees one a frame.
void DesktopHost::queueMouse(int x, int y, TouchPhase phase) {
  if (scripted_) return;
  if (phase == TouchPhase::Moved && !mouseDown_) return;
  if (phase == TouchPhase::Began) mouseDown_ = true;
  // A release whose press was never taken, for example one made while a script was playing, has no
  // touch to end.
  if (phase != TouchPhase::Began && !mouseDown_) return;
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const int pixelWidth = renderer_->width(), pixelHeight = renderer_->height();
  // In a 960-wide window with 1920 renderer pixels, x = 480 becomes 960. A window size of zero
  // would divide by zero, so the coordinate is then used unscaled.
  const Vec2 pixel(windowWidth ? float(x) * pixelWidth / windowWidth : float(x),
                   windowHeight ? float(y) * pixelHeight / windowHeight : float(y));
  // The finger lifts where it last was: a release elsewhere moves there first.
  if (phase == TouchPhase::Ended && pixel != lastMousePixel_) queueMouse(x, y, TouchPhase::Moved);
  // Cleared only after the extra move above, which would otherwise be dropped as a move without a
  // press.
  if (phase == TouchPhase::Ended) mouseDown_ = false;
  lastMousePixel_ = pixel;
  // A move only replaces a move at the very end of the queue, so presses and releases keep their
  // order. A press followed by moves to 20, 30 and 40 leaves two entries: the press and a move to
  // 40.
  const bool joins = phase == TouchPhase::Moved && !pending_.empty() &&
                     pending_.back().kind == PendingInput::Kind::Touch &&
                     pending_.back().phase == TouchPhase::Moved;
  if (joins) {
    pending_.back().pixel = pixel;
  } else {
    pending_.push_back({PendingInput::Kind::Touch, phase, pixel});
  }
}

// Takes only the oldest entry, so a press and release that arrive together reach the game in
// separate frames, as a script's would.
void DesktopHost::deliverPendingInput() {
  if (pending_.empty()) return;
  const PendingInput input = pending_.front();
  pending_.pop_front();
  if (input.kind != PendingInput::Kind::Touch) {
    deliverBackKey(input.kind == PendingInput::Kind::BackPressed);
    return;
  }
  const View* view = Director::instance().getView();
  // Both positions are passed on: the game works in design coordinates, while the phone's overlay
  // is tested in renderer pixels. Without a view the pixel serves as both.
  deliverTouch(input.phase, view ? view->windowToDesign(input.pixel) : input.pixel, input.pixel);
}

void DesktopHost::deliverTouch(TouchPhase phase, Vec2 design, Vec2 pixel) {
  if (phase == TouchPhase::Began) {
    // One finger at a time: a second press is ignored while one is down, and a move or release
    // without a press is dropped below.
    if (fingerDown_) return;
    fingerDown_ = true;
    // A touch on the phone's banner or interstitial never reaches the game.
    const bool covered = phone_.isInterstitialShown();
    // Decided once, at the press, and kept until the release, so a finger that slides off the
    // overlay does not turn into a touch on the game halfway.
    touchIsPhones_ =
        phone_.handleTouchDown(int(pixel.x), int(pixel.y), renderer_->width(), renderer_->height());
    // The phone may close its interstitial on this press. Comparing before and after finds that
    // out, and the recording then holds a phone close in place of the touch, which the game never
    // got.
    if (covered && !phone_.isInterstitialShown() && recorder_) recorder_->phoneClose();
  } else if (!fingerDown_) {
    return;
  }
  if (!touchIsPhones_) {
    if (recorder_) recorder_->touch(phase, design);
    EventDispatcher::instance().queueTouch(phase, design, pixel);
  }
  // Kept for the phone's touches as well, because touchUp() lifts the finger at this position.
  finger_ = design;
  // Reset last: the release itself must still go to whichever side had the press.
  if (phase == TouchPhase::Ended) fingerDown_ = touchIsPhones_ = false;
}

void DesktopHost::deliverBackKey(bool pressed) {
  EventDispatcher::instance().queueKey(KeyCode::Back, pressed);
  // The game answers the release; a script's `key back` is both in one frame.
  if (!pressed && recorder_) recorder_->backKey();
}

// A script's input --------------------------------------------------------------------------

void DesktopHost::takeWantedShot() {
  // scriptInputQueued_ is still false at this point, so runFrame() takes the shot now instead of
  // putting it off.
  if (shotWanted_) runFrame();
}

void DesktopHost::touchDown(Vec2 point) {
  takeWantedShot();
  // Scripts speak in design coordinates, so the pixel is worked out backwards for the overlay's
  // hit test.
  deliverTouch(TouchPhase::Began, point, Director::instance().getView()->designToWindow(point));
  // Set before runFrame(), which polls events itself: an F12 seen there must wait, as this frame
  // already carries the script's input.
  scriptInputQueued_ = true;
  runFrame();
}

void DesktopHost::touchMove(Vec2 point) {
  takeWantedShot();
  deliverTouch(TouchPhase::Moved, point, Director::instance().getView()->designToWindow(point));
  scriptInputQueued_ = true;
  runFrame();
}

void DesktopHost::touchUp() {
  takeWantedShot();
  deliverTouch(TouchPhase::Ended, finger_, Director::instance().getView()->designToWindow(finger_));
  scriptInputQueued_ = true;
  runFrame();
}

void DesktopHost::pressBack() {
  takeWantedShot();
  // Both halves are queued before the one frame runs, so the press and the release fall within it.
  deliverBackKey(true);
  deliverBackKey(false);
  scriptInputQueued_ = true;
  runFrame();
}

bool DesktopHost::closeInterstitial() {
  // Nothing to close: the script is told so, and no frame is spent.
  if (!phone_.isInterstitialShown()) return false;
  takeWantedShot();
  phone_.closeInterstitial();
  if (recorder_) recorder_->phoneClose();
  scriptInputQueued_ = true;
  runFrame();
  return true;
}

void DesktopHost::background() {
  // Ignores a repeated minimise, and one that comes when no application is running, so that the
  // callbacks stay in pairs.
  if (!application_ || inBackground_) return;
  inBackground_ = true;
  if (recorder_) recorder_->background();
  application_->applicationDidEnterBackground();
}

void DesktopHost::foreground() {
  // SDL also reports a restore when a maximised window returns to its normal size. inBackground_
  // is false then, and the game is not called.
  if (!application_ || !inBackground_) return;
  inBackground_ = false;
  if (recorder_) recorder_->foreground();
  application_->applicationWillEnterForeground();
  // The time spent in the background is not a late frame, so pacing begins anew.
  nextFrameTicks_ = SDL_GetPerformanceCounter();
}

// The recorder hears of it before the old game ends, so whatever the ending causes is recorded
// after the restart. The random generator is not seeded again; start() alone does that.
bool DesktopHost::restart() {
  if (recorder_) recorder_->restart();
  endGameSession();
  return launchGame();
}

bool DesktopHost::saveFrame(const std::string& path) {
  takeWantedShot();
  // The frame is asked for and run first, so the saved picture is of the present state. It counts
  // as a frame like the others.
  Director::instance().requestFrame();
  runFrame();
  return renderer_->saveFrame(path);
}

std::vector<std::string> DesktopHost::startedSounds() const {
  // The cast gives null when something else has been installed as the shared engine, and the
  // answer is then an empty list.
  const auto* heard = dynamic_cast<const HeardAudioEngine*>(&AudioEngine::shared());
  return heard ? heard->started() : std::vector<std::string>{};
}

std::vector<std::string> DesktopHost::sentBridgeMethods() const {
  return phone_.received().names();
}

std::vector<std::string> DesktopHost::openedUrls() const {
  const auto* heard = dynamic_cast<const HeardUrlOpener*>(&UrlOpener::shared());
  return heard ? heard->opened() : std::vector<std::string>{};
}

// Drawing -----------------------------------------------------------------------------------

bool DesktopHost::makeRenderer() {
  // Captures this host, which owns the renderer; stop() destroys the renderer before the phone
  // drawn here goes away.
  auto overlay = [this](SDL_Renderer* sdl) { drawPhoneOverlay(phone_, sdl); };
  if (config_.renderer == WindowRenderer::Gles) {
    auto gles = SdlGlesRenderer::create(window_);
    if (gles) gles->setOverlay(overlay);
    renderer_ = std::move(gles);
  } else {
    auto sdl = SdlRenderer::create(window_);
    // The overlay is set while the concrete type is still at hand, since renderer_ holds only the
    // base type. A failed create() leaves renderer_ null, which the result reports.
    if (sdl) sdl->setOverlay(overlay);
    renderer_ = std::move(sdl);
  }
  return renderer_ != nullptr;
}

void DesktopHost::followWindowSize() {
  // Uses the renderer's pixels rather than the window's size, the same measure queueMouse() scales
  // to. Both the view and the renderer must exist.
  Director::instance().getView()->setFrameSize(float(renderer_->width()),
                                               float(renderer_->height()));
}

void DesktopHost::stop() {
  // Removed only when it is still this host's phone, so a transport installed since by someone
  // else stays.
  if (BridgeTransport::installed() == &phone_) BridgeTransport::install(nullptr);
  phone_.setListener(nullptr);
  // The game goes first, while the textures, renderer and audio engine it may still use are there.
  endGameSession();
  Director& director = Director::instance();
  // Textures hold the renderer's copies: they go before the renderer does.
  TextureCache::instance().removeAllTextures();
  if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
  // The renderer was created on the window, so it has to go before the window is destroyed.
  renderer_.reset();
  AudioEngine::setShared(nullptr);
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // SDL_Quit, not only the video subsystem: it also lets go of the desktop bus connection.
  if (videoStarted_) SDL_Quit();
  videoStarted_ = false;
}

// The executable's window mode --------------------------------------------------------------

namespace {

// Plays the script in the window; false when it cannot be read or did not pass.
bool playInWindow(DesktopHost& host, const std::string& path, const std::string& shotsDir) {
  std::string reason;
  const auto text = readScriptFile(path, &reason);
  if (!text) {
    std::cout << "FAIL at start: cannot read " << path << ": " << reason << "\nFAIL" << std::endl;
    return false;
  }
  std::cout << "script: playing " << path << " in the window" << std::endl;
  // The player's mouse and back keys are shut out just for the run of the script, so they cannot
  // mix with its input.
  host.setScripted(true);
  const bool passed =
      PlayScriptRunner(host, shotsDir, std::cout).run(parsePlayScript(*text, besideScript(path)));
  host.setScripted(false);
  if (!host.stopped()) std::cout << "script: played; the game goes on" << std::endl;
  return passed;
}

std::vector<std::string> recordingHeader(const std::string& dataDir, bool usedBefore) {
  std::vector<std::string> header = {
      "Recorded in the window (mirabloom --record). Replay it headless with the options below:",
      "mirabloom --headless --script FILE OPTIONS (docs/play-scripts.md, \"Recording\").",
  };
  // Settings left from earlier play can change what the game does, so a replay from an empty
  // directory might differ; the header warns of that.
  if (usedBefore) {
    header.push_back("The data directory " + dataDir + " held settings already; a replay starts");
    header.push_back("from none unless it is given a copy of that directory with --data-dir.");
  }
  return header;
}

}  // namespace

int runDesktop(DesktopHost::Config config, const WindowPlay& play) {
  std::error_code ec;
  // Looked up before the host starts, because the launch itself may create the settings file.
  const bool usedBefore =
      std::filesystem::exists(std::filesystem::path(config.dataDir) / "settings.sqlite", ec);
  // Copied now, as config is moved into the host below and its strings cannot be relied on
  // afterwards.
  const std::string shotsDir = config.shotsDir;
  const std::string dataDir = config.dataDir;
  // The file first: a recording that cannot be written opens no window.
  std::unique_ptr<PlayRecorder> recorder;
  if (!play.recordPath.empty()) {
    recorder = std::make_unique<PlayRecorder>(play.recordPath, recordingHeader(dataDir, usedBefore),
                                              play.runWith);
    if (!recorder->isOpen()) return kExitFailed;
  }
  // Declared after the recorder, so on every return the host is destroyed first and its pointer to
  // the recorder never outlives it.
  DesktopHost host(std::move(config));
  if (!host.start()) {
    if (recorder) std::filesystem::remove(play.recordPath, ec);  // nothing was played
    return host.hasNoDisplay() ? kExitNoDisplay : kExitFailed;
  }
  if (recorder) {
    host.setRecorder(recorder.get());
    std::cout << "record: writing what is played to " << play.recordPath << " (F12: a screenshot)"
              << std::endl;
  }
  bool passed = true;
  if (play.scriptPath) passed = playInWindow(host, *play.scriptPath, shotsDir);
  // Returns at once when the script has already ended the game, the window was closed or the frame
  // limit was reached.
  host.run();
  if (recorder) {
    recorder->finish();
    // Detached once finished, so the host's shutdown writes nothing more into the recording.
    host.setRecorder(nullptr);
    std::cout << "record: written to " << play.recordPath << std::endl;
  }
  // Only a script can make a played session fail; without one, closing the window gives kExitOk.
  return passed ? kExitOk : kExitFailed;
}
