/*
 * Runs one game at a time on top of the engine's process-wide singletons. start() checks its
 * input, sets up storage, audio, links, view and renderer, and launches the application last;
 * stop() takes that down, and start() may then run again. A non-null application_ is the running
 * flag, which frames, input and the background callbacks test first. At most one of gles_ and
 * software_ is set, and the director is given a plain pointer to it, so both change only in
 * makeRenderer() and dropRenderer().
 */
#include "hosts/android/android_host.h"

#include <cassert>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/mixer_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/texture_cache.h"
#include "engine/scene/view.h"
#include "hosts/common/game_session.h"
#include "hosts/common/host_storage.h"
#include "promo/promotion.h"
#include "promo/promotion_server.h"

using namespace engine;

AndroidHost& AndroidHost::instance() {
  static AndroidHost host;
  return host;
}

AndroidHost::AndroidHost() {
  // Made first, so they are still alive when the host ends the game at process exit.
  Director::instance();
  EventDispatcher::instance();
  TextureCache::instance();
  SettingsStore::shared();
}

AndroidHost::~AndroidHost() {
  // Does nothing when the game was already stopped or never started.
  stop();
}

bool AndroidHost::start(Config config) {
  // The three checks come before any engine state is touched, so a refused start leaves nothing to
  // undo.
  if (config.widthPx <= 0 || config.heightPx <= 0) {
    log("ANDROID: no surface (%dx%d); not started", config.widthPx, config.heightPx);
    return false;
  }
  std::error_code ec;
  // The overload with an error code returns false instead of throwing when the path cannot be
  // examined.
  if (!std::filesystem::is_directory(config.assetsDir, ec)) {
    log("ANDROID: no asset pack at \"%s\"; not started", config.assetsDir.c_str());
    return false;
  }
  if (config.dataDir.empty()) {
    log("ANDROID: no data directory; not started");
    return false;
  }
  assert(!application_ && "start on a running host");
  prepareHostStorage(config.assetsDir, config.dataDir);
  // SDL_mixer plays through SDL's audio on the phone; without a device it stays silent.
  AudioEngine::setShared(std::make_unique<MixerAudioEngine>());
  UrlOpener::setShared(std::move(config.urlOpener));

  resetEngineState();
  Director& director = Director::instance();
  director.setView(std::make_unique<View>("android"));
  // Must follow setView: the size goes only to a view the director already holds. This call also
  // makes the first renderer, so one is in place before the application launches.
  resizeSurface(config.widthPx, config.heightPx);

  setPromotionServer(config.promotionServer);
  application_ = launchApplication(config.makeApplication, "ANDROID");
  if (!application_) {
    // With application_ null, stop() would return at once, so a failed launch is undone here.
    dropRenderer();
    SettingsStore::shared().close();
    return false;
  }
  return true;
}

void AndroidHost::stop() {
  if (!application_) return;
  // The game ends while its application and renderer still exist; both are released only
  // afterwards.
  endGame();
  // The downloader is one per process: a game started again in this process starts it afresh.
  Promotion::destroyInstance();
  application_.reset();
  dropRenderer();
  SettingsStore::shared().close();
}

bool AndroidHost::runFrame() {
  Director& director = Director::instance();
  if (!application_ || director.isEnded() || !director.isAnimating()) return false;
  director.requestFrame();  // the software picture is drawn on demand; the phone shows each
  director.mainLoop();
  return true;
}

bool AndroidHost::hasEnded() const {
  // False again after stop(), so true means ended but not yet stopped; nativeInit then stops the
  // host and starts a fresh game.
  return application_ && Director::instance().isEnded();
}

double AndroidHost::frameInterval() const {
  return Director::instance().getAnimationInterval();
}

void AndroidHost::resizeSurface(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) {
    log("ANDROID: ignored an empty surface (%dx%d)", widthPx, heightPx);
    return;
  }
  Director& director = Director::instance();
  if (View* view = director.getView()) {
    view->setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
  }
  makeRenderer(widthPx, heightPx);
}

void AndroidHost::makeRenderer(int widthPx, int heightPx) {
  Director& director = Director::instance();
  // A GPU renderer that can take the new size is kept. Otherwise, and whenever the software
  // renderer is in use, both are dropped and the choice is made afresh.
  if (gles_ && gles_->resize(widthPx, heightPx)) return;
  dropRenderer();
  if (GlesRenderer::contextIsCurrent()) {
    gles_ = GlesRenderer::create(widthPx, heightPx, GlesRenderer::Target::BoundFramebuffer,
                                 GlesRenderer::Frames::EveryFrame);
  } else {
    log("ANDROID: no OpenGL ES 2 context is current; frames are drawn in software");
  }
  // Reached both without a current context and when creating the GPU renderer failed.
  if (!gles_) software_ = HeadlessRenderer::create(widthPx, heightPx);  // null (logged): no frames
  director.setRenderer(renderer());
}

void AndroidHost::dropRenderer() {
  // Cleared first, so the director never points at a destroyed renderer.
  Director::instance().setRenderer(nullptr);
  gles_.reset();
  software_.reset();
}

Renderer* AndroidHost::renderer() const {
  if (gles_) return gles_.get();
  return software_.get();
}

void AndroidHost::surfaceCreated() {
  if (!application_) return;
  if (gles_) {
    if (!gles_->restoreContext()) log("ANDROID: the new GL context cannot hold a frame");
    return;
  }
  if (software_ && GlesRenderer::contextIsCurrent()) {
    // The size is read before makeRenderer() destroys software_.
    makeRenderer(software_->width(), software_->height());
  }
}

std::size_t AndroidHost::framePixelCount() const {
  const Renderer* shown = renderer();
  // Widened before multiplying, so the product is not computed in int: 1080 x 1920 gives 2073600.
  return shown ? static_cast<std::size_t>(shown->width()) * shown->height() : 0;
}

bool AndroidHost::copyFrame(uint32_t* argb, std::size_t count) const {
  // Without a renderer the pixel count is 0 and any count would pass, hence the separate test.
  if (!renderer() || count < framePixelCount()) return false;
  if (gles_) {
    gles_->copyArgbPixels(argb);
  } else {
    software_->copyArgbPixels(argb);
  }
  return true;
}

void AndroidHost::touch(TouchPhase phase, Vec2 pixel) {
  const View* view = Director::instance().getView();
  if (!application_ || !view) return;
  EventDispatcher::instance().queueTouch(phase, view->windowToDesign(pixel), pixel);
}

void AndroidHost::pressBack() {
  if (!application_) return;
  // Press and release are queued together, so the key is not left held down.
  EventDispatcher::instance().queueKey(KeyCode::Back, true);
  EventDispatcher::instance().queueKey(KeyCode::Back, false);
}

void AndroidHost::accelerate(double x, double y, double z) {
  if (!application_) return;
  EventDispatcher::instance().queueAcceleration({x, y, z, Director::instance().getElapsedTime()});
}

void AndroidHost::pause() {
  if (application_) application_->applicationDidEnterBackground();
}

void AndroidHost::resume() {
  if (application_) application_->applicationWillEnterForeground();
}
