#include "hosts/headless/headless_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/picture.h"
#include "engine/platform/png_file.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/recording_url_opener.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"
#include "engine/scene/view.h"
#include "hosts/common/game_session.h"
#include "hosts/common/host_storage.h"
#include "hosts/common/phone_overlay.h"
#include "hosts/headless/node_path.h"
#include "promo/promotion.h"
#include "promo/promotion_server.h"

using namespace engine;

namespace {

constexpr float kFrameWidth = 960;
constexpr float kFrameHeight = 640;

// Counts only processor time used by the calling thread, so time spent blocked or preempted shows
// up in the wall-clock figure but not here.
double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

HeadlessHost::HeadlessHost(Config config) : config_(std::move(config)) {
  assert(config_.makeApplication && "a headless host needs an application factory");
  logSink_ = addLogSink([this](const std::string& line) { logLines_.push_back(line); });
  AudioEngine::setShared(std::make_unique<RecordingAudioEngine>());
  UrlOpener::setShared(std::make_unique<RecordingUrlOpener>());
  makeRenderer();
  phone_ = std::make_unique<SimulatedPhone>(config_.phone);
  BridgeTransport::install(phone_.get());
  NetworkPacing::instance().setDelayFrames(kNetworkAnswerFrames);
}

HeadlessHost::~HeadlessHost() {
  stop();
  if (Director::instance().getRenderer() == renderer_.get())
    Director::instance().setRenderer(nullptr);
  renderer_.reset();  // in its context, if it has one
  if (BridgeTransport::installed() == phone_.get()) BridgeTransport::install(nullptr);
  NetworkPacing::instance().setDelayFrames(0);
  removeLogSink(logSink_);
}

void HeadlessHost::makeRenderer() {
  const bool everyFrame = config_.drawing.everyFrame;
  if (config_.drawing.gles) {
    std::string why;
    egl_ = EglOffscreenContext::create(1, 1, &why);
    if (egl_) {
      renderer_ = GlesRenderer::create(
          int(kFrameWidth), int(kFrameHeight), GlesRenderer::Target::OffScreen,
          everyFrame ? GlesRenderer::Frames::EveryFrame : GlesRenderer::Frames::OnDemand);
      if (!renderer_) why = "the off-screen frame cannot be made";
    }
    if (renderer_) return;
    log("HOST: no OpenGL ES context (%s); frames are drawn in software", why.c_str());
    egl_.reset();
  }
  // Drawn now and then (shots, photos, colour checks), a picture's upload is not worth keeping
  // beside its decoded pixels; drawn every frame, it is.
  renderer_ = HeadlessRenderer::create(
      int(kFrameWidth), int(kFrameHeight),
      everyFrame ? HeadlessRenderer::Uploads::Kept : HeadlessRenderer::Uploads::PerDraw,
      everyFrame ? HeadlessRenderer::Frames::EveryFrame : HeadlessRenderer::Frames::OnDemand);
}

void HeadlessHost::prepareEngine() {
  storageWarning_ = prepareHostStorage(config_.assetsDir, config_.dataDir);

  resetEngineState();
  Director& director = Director::instance();
  auto view = std::make_unique<View>("headless");
  view->setFrameSize(kFrameWidth, kFrameHeight);
  director.setView(std::move(view));
  director.setRenderer(renderer_.get());
  StrictMode::setEnabled(true);
}

bool HeadlessHost::start() {
  assert(!application_ && "start on a running host");
  prepareEngine();
  setPromotionServer(config_.promotionServer);
  application_ = launchApplication(config_.makeApplication, "HOST");
  if (!application_) {
    // stop() does nothing without an application, so a failed launch has to undo prepareEngine
    // here.
    Director::instance().setRenderer(nullptr);
    SettingsStore::shared().close();
    return false;
  }
  return true;
}

void HeadlessHost::stop() {
  // Makes a second stop harmless, including the destructor's after an explicit one.
  if (!application_) return;
  endGame();
  // The downloader is one per process: a relaunch starts it afresh, as on a device.
  Promotion::destroyInstance();
  application_.reset();
  // The director only lets go of the renderer; the host still owns it and hands it over again at
  // the next start.
  Director::instance().setRenderer(nullptr);
  SettingsStore::shared().close();
  // A restart must not inherit a held finger or a background state, or the next touchDown would
  // assert and background() would be ignored.
  fingerDown_ = false;
  touchIsPhones_ = false;
  inBackground_ = false;
}

bool HeadlessHost::restart() {
  stop();
  return start();
}

// Clock ------------------------------------------------------------------------------------

double HeadlessHost::residentMiB() {
  // statm's second field: resident pages.
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

void HeadlessHost::advanceFrames(int frames) {
  Director& director = Director::instance();
  for (int i = 0; i < frames && !director.isEnded() && director.isAnimating(); ++i) {
    // Work due in this frame is waited for before it starts, so the virtual frame it lands in
    // is the same on every run however long the work takes: network answers at their paced
    // frame, photos (written on a thread of their own) in the frame after the one drawing them.
    const auto waitBegin = std::chrono::steady_clock::now();
    NetworkPacing::instance().beforeFrame();
    finishScreenCaptures();
    const std::chrono::duration<double, std::milli> waited =
        std::chrono::steady_clock::now() - waitBegin + pacedWait_;
    pacedWait_ = {};
    const bool changingBefore = director.isInTransition();
    const Scene* runningBefore = director.getRunningScene();
    const std::uint64_t syncsBefore = SettingsStore::shared().syncs();
    const std::uint64_t capturesBefore = director.postDrawTasksRun();
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = threadCpuMilliseconds();
    director.mainLoop();
    // Without a swap, llvmpipe would draw queued frames whenever its queue fills; a phone shows
    // each frame once its GPU has drawn it.
    if (egl_ && config_.drawing.everyFrame) glFinish();
    const double cpu = threadCpuMilliseconds() - cpuBegin;
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::milli> took = end - begin;
    if (config_.drawing.everyFrame) giveDecodersTheRestOfTheFrame(took);
    if (!recordingFrameTimes_ && !frameWatcher_) continue;
    const bool changing = director.isInTransition();
    const Scene* scene = changing ? director.getIncomingScene() : director.getRunningScene();
    FrameTime time{
        .frame = director.getTotalFrames(),
        .scene = mainLayerClassName(scene),
        .milliseconds = took.count(),
        .cpuMilliseconds = cpu,
        .sceneChange = changingBefore || changing,
        .settingsSyncs = SettingsStore::shared().syncs() - syncsBefore,
        .captured = director.postDrawTasksRun() != capturesBefore,
        .swapped = director.getRunningScene() != runningBefore,
        .waitedMilliseconds = waited.count(),
    };
    if (frameWatcher_) frameWatcher_(time);
    if (!recordingFrameTimes_) continue;
    // Memory only for the kept times: reading it costs more than a frame's logic, and a watcher
    // (the play invariants, every frame of the monkey) looks at the timings alone.
    const auto* gles = egl_ ? static_cast<const GlesRenderer*>(renderer_.get()) : nullptr;
    constexpr double kMiB = 1 << 20;
    time.residentMiB = residentMiB();
    time.gpuTextureMiB = gles ? double(gles->textureBytes()) / kMiB : 0;
    time.screenPicturesMiB = double(TextureCache::instance().textureBytes()) / kMiB;
    frameTimes_.push_back(std::move(time));
  }
}

// A phone's frame loop sleeps out the rest of each frame interval while the picture decoders
// work on. Drawn every frame as fast as it goes, the host gives them the same time, after the
// frame and outside it (the next frame's waitedMilliseconds), and no longer than they need.
void HeadlessHost::giveDecodersTheRestOfTheFrame(std::chrono::duration<double, std::milli> took) {
  const std::chrono::duration<double, std::milli> interval(
      Director::instance().getAnimationInterval() * 1000);
  if (took >= interval) return;
  const auto begin = std::chrono::steady_clock::now();
  TextureCache::instance().finishDecoding(
      std::chrono::duration_cast<std::chrono::nanoseconds>(interval - took));
  pacedWait_ = std::chrono::steady_clock::now() - begin;
}

void HeadlessHost::setNetworkAnswerDelay(double seconds) {
  // The delay never falls below the standard number of frames, so a request for zero seconds still
  // gives kNetworkAnswerFrames.
  NetworkPacing::instance().setDelayForLaterRequests(
      std::max(kNetworkAnswerFrames, framesFor(seconds)));
}

// Input ------------------------------------------------------------------------------------

// As in the window: a touch that begins on the phone's banner or interstitial is the phone's,
// to its end, and the game never hears of it.
void HeadlessHost::sendTouch(TouchPhase phase, Vec2 point) {
  const View* view = Director::instance().getView();
  // The phone tests window pixels while the game takes design coordinates, so the touch carries
  // both.
  const Vec2 window = view ? view->designToWindow(point) : point;
  if (phase == TouchPhase::Began) {
    // Decided at the start and kept to the release: a drag that begins on the banner and leaves it
    // stays hidden from the game.
    touchIsPhones_ =
        phone_->handleTouchDown(int(window.x), int(window.y), int(kFrameWidth), int(kFrameHeight));
  }
  if (!touchIsPhones_) EventDispatcher::instance().queueTouch(phase, point, window);
  // Cleared only after the check above, so the release of a phone touch is withheld as well.
  if (phase == TouchPhase::Ended) touchIsPhones_ = false;
  // Remembered so that touchUp() without a point lifts the finger where it last was.
  finger_ = point;
  advanceFrames(1);
}

void HeadlessHost::touchDown(Vec2 point) {
  assert(!fingerDown_ && "touchDown while the finger is down");
  fingerDown_ = true;
  sendTouch(TouchPhase::Began, point);
}

void HeadlessHost::touchMove(Vec2 point) {
  assert(fingerDown_ && "touchMove without touchDown");
  sendTouch(TouchPhase::Moved, point);
}

void HeadlessHost::touchUp() {
  touchUp(finger_);
}

void HeadlessHost::touchUp(Vec2 point) {
  assert(fingerDown_ && "touchUp without touchDown");
  fingerDown_ = false;
  sendTouch(TouchPhase::Ended, point);
}

void HeadlessHost::pressBack() {
  // Unlike a tap, the press and release are queued together and handled in a single frame.
  EventDispatcher::instance().queueKey(KeyCode::Back, true);
  EventDispatcher::instance().queueKey(KeyCode::Back, false);
  advanceFrames(1);
}

void HeadlessHost::accelerate(double x, double y, double z) {
  EventDispatcher::instance().queueAcceleration({x, y, z, Director::instance().getElapsedTime()});
  advanceFrames(1);
}

void HeadlessHost::background() {
  // The flag pairs the callbacks: a second background() without a foreground() between them does
  // not reach the application.
  if (!application_ || inBackground_) return;
  inBackground_ = true;
  application_->applicationDidEnterBackground();
}

void HeadlessHost::foreground() {
  if (!application_ || !inBackground_) return;
  inBackground_ = false;
  application_->applicationWillEnterForeground();
}

// Nodes and recorders -----------------------------------------------------------------------

bool HeadlessHost::closeInterstitial() {
  if (!phone_->isInterstitialShown()) return false;
  // The phone sends its close message first, then one frame lets the game act on it before the
  // caller looks.
  phone_->closeInterstitial();
  advanceFrames(1);
  return true;
}

std::vector<std::string> HeadlessHost::sentBridgeMethods() const {
  return phone_->received().names();
}

std::vector<std::string> HeadlessHost::startedSounds() const {
  // Looked up each time: a test may have installed another engine since.
  std::vector<std::string> started;
  // If a test has installed another kind of audio engine the cast gives null and the list is
  // empty. Effects and music are merged in the order they were started.
  if (const auto* audio = dynamic_cast<const RecordingAudioEngine*>(&AudioEngine::shared())) {
    for (const AudioCall& call : audio->calls()) {
      if (call.op == AudioCall::Op::PlayEffect || call.op == AudioCall::Op::PlayMusic) {
        started.push_back(call.path);
      }
    }
  }
  return started;
}

std::vector<std::string> HeadlessHost::openedUrls() const {
  const auto* opener = dynamic_cast<const RecordingUrlOpener*>(&UrlOpener::shared());
  return opener ? opener->urls() : std::vector<std::string>{};
}

bool HeadlessHost::saveFrame(const std::string& path) {
  if (!renderer_) {
    log("HOST: no renderer, no picture for %s", path.c_str());
    return false;
  }
  Director::instance().requestFrame();
  advanceFrames(1);
  const std::shared_ptr<Picture> frame = renderer_->readFrame();
  if (!frame) return false;
  // The phone's banner is drawn over a copy in frame pixels; the frame, which captures read,
  // stays as drawn.
  Picture shot = *frame;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      shot.pixels.data(), shot.width, shot.height, 32, int(shot.pitch()), SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* painter = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!painter) {
    log("HOST: cannot draw the phone's banner over %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  drawPhoneBanner(*phone_, painter);
  SDL_RenderPresent(painter);
  SDL_DestroyRenderer(painter);
  SDL_FreeSurface(surface);
  return savePngFile(shot, path);
}
