/*
 * Paints the simulated phone's banner and interstitial over a finished frame, using plain
 * rectangles and lines. It only reads the phone's state: the phone decides what is shown, and the
 * renderer calls in here through the overlay hook set by the desktop host. The banner is painted
 * first, so an interstitial covers it.
 */
#include "hosts/desktop/phone_overlay.h"

#include <algorithm>

namespace {

void fill(SDL_Renderer* renderer, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b) {
  SDL_SetRenderDrawColor(renderer, r, g, b, 255);
  SDL_RenderFillRect(renderer, &rect);
}

// "AD" in blocks, centred in the rectangle, so a player can tell the simulated advertisement
// from the game (the phone side has no font).
void drawAdLabel(SDL_Renderer* renderer, const SDL_Rect& area, Uint8 r, Uint8 g, Uint8 b) {
  // Seven columns by five rows: three for the A, one blank, three for the D. The loops below rely
  // on this size.
  static const char* const kGlyphs[5] = {
      ".#. ##.", "#.# #.#", "### #.#", "#.# #.#", "#.# ##.",
  };
  const int columns = 7, rows = 5;
  // The extra two columns and rows leave a margin of at least one block. A 576 x 384 panel gives
  // min(576 / 9, 384 / 7) = 54, so the label is 378 x 270. The lower limit of 1 keeps it visible
  // in a tiny area.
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
  // Three lines side by side, one pixel apart, make a stroke thicker than SDL's single-pixel line.
  for (int thickness = -1; thickness <= 1; ++thickness) {
    SDL_RenderDrawLine(renderer, box.x + inset + thickness, box.y + inset,
                       box.x + box.w - inset + thickness, box.y + box.h - inset);
    SDL_RenderDrawLine(renderer, box.x + box.w - inset + thickness, box.y + inset,
                       box.x + inset + thickness, box.y + box.h - inset);
  }
}

}  // namespace

void drawPhoneOverlay(const SimulatedPhone& phone, SDL_Renderer* renderer) {
  // With nothing to show, the renderer's state is left untouched.
  if (!phone.isBannerShown() && !phone.isInterstitialShown()) return;
  float scaleX = 1, scaleY = 1;
  SDL_Rect viewport;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_RenderGetViewport(renderer, &viewport);
  // Scale 1 and a null viewport, which means the whole target, make the coordinates below real
  // output pixels, whatever the game's frame had set.
  SDL_RenderSetScale(renderer, 1, 1);
  SDL_RenderSetViewport(renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);

  if (phone.isBannerShown()) {
    // The height is in pixels and does not scale with the window. A height of 100 puts the strip
    // 25 in from the edges and makes it 50 high.
    const int height = phone.settings().bannerHeightPixels;
    fill(renderer, {0, 0, w, height}, 250, 196, 60);
    const SDL_Rect strip{height / 4, height / 4, w - height / 2, height / 2};
    fill(renderer, strip, 255, 236, 170);
    drawAdLabel(renderer, strip, 200, 120, 20);
  }
  if (phone.isInterstitialShown()) {
    fill(renderer, {0, 0, w, h}, 36, 40, 72);
    const SDL_Rect panel{w / 5, h / 5, w * 3 / 5, h * 3 / 5};
    fill(renderer, panel, 120, 170, 240);
    drawAdLabel(renderer, panel, 255, 255, 255);
    // The phone supplies the box, so the drawing does not carry a second copy of its geometry.
    const SDL_Rect box = SimulatedPhone::closeBox(w, h);
    fill(renderer, box, 245, 245, 245);
    drawCross(renderer, box);
  }

  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
}
