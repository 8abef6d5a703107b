#include "hosts/headless/headless_host.h"

#include <cassert>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/renderer.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"
#include "engine/scene/view.h"
#include "hosts/headless/node_path.h"

using namespace engine;

namespace {

constexpr float kFrameWidth = 960;
constexpr float kFrameHeight = 640;

}  // namespace

HeadlessHost::HeadlessHost(Config config) : config_(std::move(config)) {
  assert(config_.makeApplication && "a headless host needs an application factory");
  logSink_ = addLogSink([this](const std::string& line) { logLines_.push_back(line); });
}

HeadlessHost::~HeadlessHost() {
  stop();
  removeLogSink(logSink_);
}

void HeadlessHost::prepareEngine() {
  std::error_code ec;
  std::filesystem::create_directories(config_.dataDir, ec);
  if (ec) log("HOST: cannot create %s: %s", config_.dataDir.c_str(), ec.message().c_str());
  FileUtils& files = FileUtils::instance();
  files.setResourceRoot(config_.assetsDir);
  files.clearSearchPaths();  // the application adds its own
  files.setWritablePath(config_.dataDir);
  SettingsStore::shared().open(files.writablePath() + "settings.sqlite");

  Director& director = Director::instance();
  director.reset();
  auto view = std::make_unique<View>("headless");
  view->setFrameSize(kFrameWidth, kFrameHeight);
  director.setView(std::move(view));
  StrictMode::setEnabled(true);
}

bool HeadlessHost::start() {
  assert(!application_ && "start on a running host");
  prepareEngine();
  application_ = config_.makeApplication();
  if (!application_) {
    log("HOST: the application factory made nothing");
    return false;
  }
  application_->initGLContextAttrs();
  if (!application_->applicationDidFinishLaunching()) {
    log("HOST: the application did not finish launching");
    stop();
    return false;
  }
  return true;
}

void HeadlessHost::stop() {
  if (!application_) return;
  Director& director = Director::instance();
  director.reset();
  EventDispatcher::instance().removeAllEventListeners();
  TextureCache::instance().removeAllTextures();
  application_.reset();
  SettingsStore::shared().close();
  fingerDown_ = false;
}

bool HeadlessHost::restart() {
  stop();
  return start();
}

// Clock ------------------------------------------------------------------------------------

int HeadlessHost::framesFor(double seconds) {
  const double interval = Director::instance().getAnimationInterval();
  return seconds > 0 ? static_cast<int>(std::lround(seconds / interval)) : 0;
}

void HeadlessHost::advanceFrames(int frames) {
  Director& director = Director::instance();
  for (int i = 0; i < frames && !director.isEnded() && director.isAnimating(); ++i) {
    director.mainLoop();
  }
}

void HeadlessHost::advanceSeconds(double seconds) {
  advanceFrames(framesFor(seconds));
}

// Input ------------------------------------------------------------------------------------

void HeadlessHost::sendTouch(TouchPhase phase, Vec2 point) {
  const View* view = Director::instance().getView();
  const Vec2 window = view ? view->designToWindow(point) : point;
  EventDispatcher::instance().queueTouch(phase, point, window);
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

void HeadlessHost::tap(Vec2 point) {
  touchDown(point);
  touchUp(point);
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
  if (application_) application_->applicationDidEnterBackground();
}

void HeadlessHost::foreground() {
  if (application_) application_->applicationWillEnterForeground();
}

// Nodes and recorders -----------------------------------------------------------------------

Node* HeadlessHost::findNode(std::string_view path) const {
  return findNodeByPath(Director::instance().getRunningScene(), path);
}

void HeadlessHost::deliverBridgeMessage(const std::string& message) {
  assert(hasBridge() && "no bridge side installed");
  bridge_.deliver(message);
}

std::vector<std::string> HeadlessHost::sentBridgeMessages() const {
  return hasBridge() ? bridge_.sentMessages() : std::vector<std::string>{};
}

std::vector<std::string> HeadlessHost::startedSounds() const {
  return {};
}

std::vector<std::string> HeadlessHost::openedUrls() const {
  return {};
}

bool HeadlessHost::saveFrame(const std::string& path) {
  Director& director = Director::instance();
  Renderer* renderer = director.getRenderer();
  if (!renderer) {
    log("HOST: no renderer, no picture for %s", path.c_str());
    return false;
  }
  director.requestFrame();
  advanceFrames(1);
  return renderer->saveFrame(path);
}
