#include "hosts/desktop/desktop_host.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/mixer_audio_engine.h"
#include "engine/platform/printing_url_opener.h"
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
  return value ? value : "";
}

// The video drivers that can reach a display, as SDL's driver list, and the settings that named
// them (for the message when none answers). Without a choice SDL would fall back to its
// off-screen driver: a window nobody sees, and a game that seems to hang.
struct DisplayChoice {
  std::string drivers;
  std::string namedBy;
};

DisplayChoice chooseDisplay() {
  if (const std::string chosen = environment("SDL_VIDEODRIVER"); !chosen.empty()) {
    return {chosen, "SDL_VIDEODRIVER=" + chosen};  // the user's own choice, off-screen included
  }
  DisplayChoice choice;
  for (const auto& [variable, driver] :
       {std::pair{"WAYLAND_DISPLAY", "wayland"}, std::pair{"DISPLAY", "x11"}}) {
    const std::string value = environment(variable);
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

DesktopHost::DesktopHost(Config config) : config_(std::move(config)), phone_(config_.phone) {}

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
  SDL_SetHint(SDL_HINT_VIDEODRIVER, display.drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("DESKTOP: no display: %s does not answer (%s); %s", display.namedBy.c_str(), SDL_GetError(),
        kPlayHeadless);
    noDisplay_ = true;
    return false;
  }
  videoStarted_ = true;
  const bool gles = config_.renderer == WindowRenderer::Gles;
  if (gles) SdlGlesRenderer::requestContextAttributes();
  window_ = SDL_CreateWindow(
      "Mirabloom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gles ? SDL_WINDOW_OPENGL : 0));
  if (!window_) {
    log("DESKTOP: cannot open the window: %s", SDL_GetError());
    return false;
  }
  if (!makeRenderer()) return false;

  prepareHostStorage(config_.assetsDir, config_.dataDir);
  AudioEngine::setShared(std::make_unique<MixerAudioEngine>());
  UrlOpener::setShared(std::make_unique<PrintingUrlOpener>());
  BridgeTransport::install(&phone_);

  resetEngineState();
  Director& director = Director::instance();
  director.setView(std::make_unique<View>("desktop"));
  director.setRenderer(renderer_.get());
  followWindowSize();

  setPromotionServer(config_.promotionServer);
  application_ = launchApplication(config_.makeApplication, "DESKTOP");
  return application_ != nullptr;
}

void DesktopHost::run(const FrameHook& afterFrame) {
  Director& director = Director::instance();
  const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
  uint64_t nextFrame = SDL_GetPerformanceCounter();
  while (!director.isEnded() && (!config_.frameLimit || frames_ < *config_.frameLimit)) {
    SDL_Event event;
    bool quit = false;
    while (!quit && SDL_PollEvent(&event)) quit = !handle(event);
    if (quit) return;
    if (!director.isAnimating()) {
      if (SDL_WaitEventTimeout(&event, kIdleWaitMilliseconds) && !handle(event)) return;
      nextFrame = SDL_GetPerformanceCounter();
      continue;
    }
    director.mainLoop();
    ++frames_;
    if (afterFrame) afterFrame(frames_);

    // Pace at the frame interval; after a stall start afresh rather than rushing to catch up.
    const auto interval = static_cast<uint64_t>(director.getAnimationInterval() * ticksPerSecond);
    nextFrame += interval;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextFrame) {
      SDL_Delay(static_cast<uint32_t>((nextFrame - now) * 1000 / ticksPerSecond));
    } else if (now - nextFrame > interval) {
      nextFrame = now;
    }
  }
}

bool DesktopHost::handle(const SDL_Event& event) {
  EventDispatcher& input = EventDispatcher::instance();
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        handleMouse(event.button.x, event.button.y, TouchPhase::Began);
      }
      break;
    case SDL_MOUSEMOTION:
      handleMouse(event.motion.x, event.motion.y, TouchPhase::Moved);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        handleMouse(event.button.x, event.button.y, TouchPhase::Ended);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (isBackKey(event.key.keysym.sym) && !event.key.repeat) {
        input.queueKey(KeyCode::Back, event.type == SDL_KEYDOWN);
      }
      break;
    default:
      break;
  }
  return true;
}

void DesktopHost::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      followWindowSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (application_) application_->applicationDidEnterBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (application_) application_->applicationWillEnterForeground();
      break;
    default:
      break;
  }
}

// Mouse positions come in window coordinates; the view works in the renderer's pixels, which
// differ on high-density screens.
void DesktopHost::handleMouse(int x, int y, TouchPhase phase) {
  if (phase == TouchPhase::Moved && !fingerDown_) return;
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const int pixelWidth = renderer_->width(), pixelHeight = renderer_->height();
  const Vec2 pixel(windowWidth ? float(x) * pixelWidth / windowWidth : float(x),
                   windowHeight ? float(y) * pixelHeight / windowHeight : float(y));
  if (phase == TouchPhase::Began) {
    // A click on the phone's banner or interstitial never reaches the game.
    if (phone_.handleTouchDown(int(pixel.x), int(pixel.y), pixelWidth, pixelHeight)) return;
    fingerDown_ = true;
  } else if (!fingerDown_) {
    return;
  }
  if (phase == TouchPhase::Ended) fingerDown_ = false;
  const Vec2 design = Director::instance().getView()->windowToDesign(pixel);
  EventDispatcher::instance().queueTouch(phase, design, pixel);
}

bool DesktopHost::makeRenderer() {
  auto overlay = [this](SDL_Renderer* sdl) { drawPhoneOverlay(phone_, sdl); };
  if (config_.renderer == WindowRenderer::Gles) {
    auto gles = SdlGlesRenderer::create(window_);
    if (gles) gles->setOverlay(overlay);
    renderer_ = std::move(gles);
  } else {
    auto sdl = SdlRenderer::create(window_);
    if (sdl) sdl->setOverlay(overlay);
    renderer_ = std::move(sdl);
  }
  return renderer_ != nullptr;
}

void DesktopHost::followWindowSize() {
  Director::instance().getView()->setFrameSize(float(renderer_->width()),
                                               float(renderer_->height()));
}

void DesktopHost::stop() {
  if (BridgeTransport::installed() == &phone_) BridgeTransport::install(nullptr);
  Director& director = Director::instance();
  if (application_) {
    endGame();
    application_.reset();
    SettingsStore::shared().close();
  }
  // Textures hold the renderer's copies: they go before the renderer does.
  TextureCache::instance().removeAllTextures();
  if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
  renderer_.reset();
  AudioEngine::setShared(nullptr);
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // SDL_Quit, not only the video subsystem: it also lets go of the desktop bus connection.
  if (videoStarted_) SDL_Quit();
  videoStarted_ = false;
}

int runDesktop(DesktopHost::Config config) {
  DesktopHost host(std::move(config));
  if (!host.start()) return host.hasNoDisplay() ? kExitNoDisplay : kExitFailed;
  host.run();
  return kExitOk;
}
