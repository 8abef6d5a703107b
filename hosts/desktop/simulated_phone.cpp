/*
 * Plays the phone's side of the message bridge. A message from the game is recorded, and the ones
 * about advertisements also change what is shown or schedule an answer. Delayed answers wait on
 * the director's virtual clock through the main-thread queue, so they follow game time rather than
 * real time, and go back as JSON text through NDKHelper. Drawing and click handling read the same
 * flags and the same close box.
 */
#include "hosts/desktop/simulated_phone.h"

#include <algorithm>
#include <utility>

#include "engine/action/action.h"
#include "engine/core/main_thread_queue.h"
#include "engine/scene/director.h"
#include "promo/ndk_helper.h"

namespace {

// Re-posts itself once per frame until the virtual clock reaches `due`.
void runWhenDue(std::weak_ptr<char> alive, double due, std::function<void()> action) {
  // The lambda is mutable because it moves its captured action into the next posting.
  engine::MainThreadQueue::instance().post([alive, due, action = std::move(action)]() mutable {
    // Must come first: the action captures a raw pointer to the phone, and an expired alive means
    // the phone is gone.
    if (alive.expired()) return;
    // The epsilon absorbs rounding in the summed frame times; without it an action due at 2.0
    // could slip a frame when the clock reads a hair less.
    if (engine::Director::instance().getElapsedTime() + engine::kTimeEpsilon < due) {
      runWhenDue(std::move(alive), due, std::move(action));
      return;
    }
    action();
  });
}

void fill(SDL_Renderer* renderer, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b) {
  SDL_SetRenderDrawColor(renderer, r, g, b, 255);
  SDL_RenderFillRect(renderer, &rect);
}

// "AD" in blocks, centred in the rectangle, so a player can tell the simulated advertisement
// from the game (the phone side has no font).
void drawAdLabel(SDL_Renderer* renderer, const SDL_Rect& area, Uint8 r, Uint8 g, Uint8 b) {
  static const char* const kGlyphs[5] = {
      ".#. ##.", "#.# #.#", "### #.#", "#.# #.#", "#.# ##.",
  };
  const int columns = 7, rows = 5;
  // A strip of 910 x 50 gives min(910 / 9, 50 / 7) = 7, so the label is 49 x 35 pixels, placed at
  // 430 from the strip's left and 7 from its top.
  const int block = std::max(1, std::min(area.w / (columns + 2), area.h / (rows + 2)));
  const int left = area.x + (area.w - columns * block) / 2;
  const int top = area.y + (area.h - rows * block) / 2;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (kGlyphs[row][column] != '#') continue;
      fill(renderer, {left + column * block, top + row * block, block, block}, r, g, b);
    }
  }
}

void drawCross(SDL_Renderer* renderer, const SDL_Rect& box) {
  SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
  const int inset = box.w / 4;
  for (int thickness = -1; thickness <= 1; ++thickness) {
    SDL_RenderDrawLine(renderer, box.x + inset + thickness, box.y + inset,
                       box.x + box.w - inset + thickness, box.y + box.h - inset);
    SDL_RenderDrawLine(renderer, box.x + box.w - inset + thickness, box.y + inset,
                       box.x + inset + thickness, box.y + box.h - inset);
  }
}

bool contains(const SDL_Rect& rect, int x, int y) {
  const SDL_Point point{x, y};
  // SDL counts the left and top edges as inside but not the right and bottom ones.
  return SDL_PointInRect(&point, &rect) == SDL_TRUE;
}

}  // namespace

SimulatedPhone::SimulatedPhone(SimulatedPhoneSettings settings) : settings_(settings) {}

void SimulatedPhone::send(const std::string& jsonText) {
  received_.send(jsonText);
  // The name is read back from the record just made, so the recorder does the parsing. A name not
  // handled below is recorded and has no other effect.
  const std::string& name = received_.messages().back().name;
  if (name == "loadAdMobBanner") {
    after(settings_.bannerReplySeconds, [this] { reportBanner(); });
  } else if (name == "showAd") {
    bannerShown_ = true;
  } else if (name == "hideAd") {
    bannerShown_ = false;
  } else if (name == "loadAdMobInterstitial") {
    showInterstitial();
  }
}

void SimulatedPhone::after(double seconds, std::function<void()> action) {
  // The delay becomes an absolute time here, so reposting from frame to frame does not stretch it.
  runWhenDue(alive_, engine::Director::instance().getElapsedTime() + seconds, std::move(action));
}

void SimulatedPhone::reportBanner() {
  bannerLoaded_ = true;
  bannerShown_ = true;  // the game hides it again on the report
  // The banner's height travels as a string in the bundleid field: 90 pixels is sent as
  // "bundleid":"90".
  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
      std::to_string(settings_.bannerHeightPixels) + "\"}}");
}

void SimulatedPhone::showInterstitial() {
  // A request while one is already up is ignored, so it neither restarts the timer nor leads to a
  // second close message.
  if (interstitialShown_) return;
  interstitialShown_ = true;
  // Numbers each showing so that an old timer cannot close a newer one. If showing 1 is clicked
  // away and showing 2 opens before the first timer fires, that timer finds 2 instead of 1 and
  // does nothing.
  const unsigned showing = ++interstitialShowing_;
  if (settings_.interstitialCloseSeconds) {
    after(*settings_.interstitialCloseSeconds, [this, showing] {
      if (interstitialShowing_ == showing) closeInterstitial();
    });
  }
}

void SimulatedPhone::closeInterstitial() {
  if (!interstitialShown_) return;
  // Cleared before the game is told, so a request for another interstitial made while it handles
  // the message is not refused as a repeat.
  interstitialShown_ = false;
  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"onCloseReturn"})");
}

SDL_Rect SimulatedPhone::closeBox(int windowWidth, int windowHeight) {
  // A 960 x 640 window gives a side of 64 and a box at (864, 32), half a side from the top and
  // right edges. The minimum of 24 keeps it clickable in small windows.
  const int side = std::max(24, std::min(windowWidth, windowHeight) / 10);
  return {windowWidth - side - side / 2, side / 2, side, side};
}

void SimulatedPhone::draw(SDL_Renderer* renderer) const {
  if (!isBannerShown() && !interstitialShown_) return;
  float scaleX = 1, scaleY = 1;
  SDL_Rect viewport;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, 1, 1);
  SDL_RenderSetViewport(renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);

  if (isBannerShown()) {
    const int height = settings_.bannerHeightPixels;
    fill(renderer, {0, 0, w, height}, 250, 196, 60);
    const SDL_Rect strip{height / 4, height / 4, w - height / 2, height / 2};
    fill(renderer, strip, 255, 236, 170);
    drawAdLabel(renderer, strip, 200, 120, 20);
  }
  // Painted after the banner, so the full-window fill hides it, matching handleClick, which also
  // tests the interstitial first.
  if (interstitialShown_) {
    fill(renderer, {0, 0, w, h}, 36, 40, 72);
    const SDL_Rect panel{w / 5, h / 5, w * 3 / 5, h * 3 / 5};
    fill(renderer, panel, 120, 170, 240);
    drawAdLabel(renderer, panel, 255, 255, 255);
    const SDL_Rect box = closeBox(w, h);
    fill(renderer, box, 245, 245, 245);
    drawCross(renderer, box);
  }

  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
}

bool SimulatedPhone::handleClick(int x, int y, int windowWidth, int windowHeight) {
  if (interstitialShown_) {
    if (contains(closeBox(windowWidth, windowHeight), x, y)) closeInterstitial();
    // The interstitial swallows clicks outside its close box too, since it covers the whole
    // window.
    return true;
  }
  // The banner spans the full width, so only y matters; the row at y equal to its height already
  // belongs to the game.
  return isBannerShown() && y >= 0 && y < settings_.bannerHeightPixels;
}
