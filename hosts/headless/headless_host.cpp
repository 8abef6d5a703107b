#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/recording_url_opener.h"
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
  // Frames are drawn only for screenshots, photos and colour checks.
  renderer_ = HeadlessRenderer::create(int(kFrameWidth), int(kFrameHeight),
                                       HeadlessRenderer::Uploads::PerDraw);
  phone_ = std::make_unique<SimulatedPhone>(config_.phone);
  BridgeTransport::install(phone_.get());
  NetworkPacing::instance().setDelayFrames(kNetworkAnswerFrames);
}

HeadlessHost::~HeadlessHost() {
  stop();
  if (Director::instance().getRenderer() == renderer_.get())
    Director::instance().setRenderer(nullptr);
  if (BridgeTransport::installed() == phone_.get()) BridgeTransport::install(nullptr);
  NetworkPacing::instance().setDelayFrames(0);
  removeLogSink(logSink_);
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
    Director::instance().setRenderer(nullptr);
    SettingsStore::shared().close();
    return false;
  }
  return true;
}

void HeadlessHost::stop() {
  if (!application_) return;
  endGame();
  // The downloader is one per process: a relaunch starts it afresh, as on a device.
  Promotion::destroyInstance();
  application_.reset();
  Director::instance().setRenderer(nullptr);
  SettingsStore::shared().close();
  fingerDown_ = false;
  touchIsPhones_ = false;
  inBackground_ = false;
}

bool HeadlessHost::restart() {
  stop();
  return start();
}

// Clock ------------------------------------------------------------------------------------

void HeadlessHost::advanceFrames(int frames) {
  Director& director = Director::instance();
  for (int i = 0; i < frames && !director.isEnded() && director.isAnimating(); ++i) {
    NetworkPacing::instance().beforeFrame();
    const bool changingBefore = director.isInTransition();
    const std::uint64_t syncsBefore = SettingsStore::shared().syncs();
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = threadCpuMilliseconds();
    director.mainLoop();
    if (!recordingFrameTimes_ && !frameWatcher_) continue;
    const double cpu = threadCpuMilliseconds() - cpuBegin;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    const bool changing = director.isInTransition();
    const Scene* scene = changing ? director.getIncomingScene() : director.getRunningScene();
    FrameTime time{director.getTotalFrames(),
                   mainLayerClassName(scene),
                   took.count(),
                   cpu,
                   changingBefore || changing,
                   SettingsStore::shared().syncs() - syncsBefore};
    if (frameWatcher_) frameWatcher_(time);
    if (recordingFrameTimes_) frameTimes_.push_back(std::move(time));
  }
}

void HeadlessHost::setNetworkAnswerDelay(double seconds) {
  NetworkPacing::instance().setDelayForLaterRequests(
      std::max(kNetworkAnswerFrames, framesFor(seconds)));
}

// Input ------------------------------------------------------------------------------------

// As in the window: a touch that begins on the phone's banner or interstitial is the phone's,
// to its end, and the game never hears of it.
void HeadlessHost::sendTouch(TouchPhase phase, Vec2 point) {
  const View* view = Director::instance().getView();
  const Vec2 window = view ? view->designToWindow(point) : point;
  if (phase == TouchPhase::Began) {
    touchIsPhones_ =
        phone_->handleTouchDown(int(window.x), int(window.y), int(kFrameWidth), int(kFrameHeight));
  }
  if (!touchIsPhones_) EventDispatcher::instance().queueTouch(phase, point, window);
  if (phase == TouchPhase::Ended) touchIsPhones_ = false;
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
  EventDispatcher::instance().queueKey(KeyCode::Back, true);
  EventDispatcher::instance().queueKey(KeyCode::Back, false);
  advanceFrames(1);
}

void HeadlessHost::accelerate(double x, double y, double z) {
  EventDispatcher::instance().queueAcceleration({x, y, z, Director::instance().getElapsedTime()});
  advanceFrames(1);
}

void HeadlessHost::background() {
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
  return renderer_->saveFrame(path, [this](SDL_Renderer* sdl) { drawPhoneBanner(*phone_, sdl); });
}
