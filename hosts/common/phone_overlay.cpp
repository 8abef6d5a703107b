/*
 * Paints the simulated phone's advertisements over a finished frame, using only filled rectangles
 * and lines. Both entry points ask the phone what is shown, switch the renderer to unscaled window
 * coordinates through inWindowPixels, and paint there. The phone is only read: sizes come from its
 * settings, its closeBox and the renderer's output size.
 */
#include "hosts/common/phone_overlay.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct Rgb {
  Uint8 r, g, b;
};

// The banner stand-in: a plain grey band with a darker foot, lettered in mid grey, so it reads
// as an advertisement's place and not as a fault or as part of the game.
constexpr Rgb kBannerBand{232, 232, 232};
constexpr Rgb kBannerFoot{196, 196, 196};
constexpr Rgb kBannerLetters{110, 110, 110};
constexpr Rgb kInterstitialBack{36, 40, 72};
constexpr Rgb kInterstitialPanel{120, 170, 240};
constexpr Rgb kWhite{255, 255, 255};

constexpr std::string_view kLabel = "advertisement";

// Opaque whatever the colour, as Rgb carries no alpha. The renderer keeps this draw colour, so
// code drawing next must set its own.
void fill(SDL_Renderer* renderer, const SDL_Rect& rect, Rgb colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
  SDL_RenderFillRect(renderer, &rect);
}

// Small letters drawn in blocks, 5 x 7 each (the phone side has no font): only those of kLabel.
constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
using Glyph = std::array<const char*, kGlyphRows>;

// Null for a letter without a picture, which drawLabel leaves as a blank cell; changing kLabel
// means adding its new letters here.
const Glyph* glyphOf(char letter) {
  static const Glyph a{".....", ".....", ".###.", "....#", ".####", "#...#", ".####"};
  static const Glyph d{"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"};
  static const Glyph e{".....", ".....", ".###.", "#...#", "#####", "#....", ".###."};
  static const Glyph i{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
  static const Glyph m{".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"};
  static const Glyph n{".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"};
  static const Glyph r{".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."};
  static const Glyph s{".....", ".....", ".####", "#....", ".###.", "....#", "####."};
  static const Glyph t{"..#..", "..#..", "#####", "..#..", "..#..", "..#..", "...##"};
  static const Glyph v{".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
  switch (letter) {
    case 'a':
      return &a;
    case 'd':
      return &d;
    case 'e':
      return &e;
    case 'i':
      return &i;
    case 'm':
      return &m;
    case 'n':
      return &n;
    case 'r':
      return &r;
    case 's':
      return &s;
    case 't':
      return &t;
    case 'v':
      return &v;
    default:
      return nullptr;
  }
}

// kLabel centred in the area, letters `block` pixels to a dot (at most what fits).
void drawLabel(SDL_Renderer* renderer, const SDL_Rect& area, int block, Rgb colour) {
  const int advance = kGlyphColumns + 1;
  // Each letter takes 5 dots and a blank one, less the blank after the last: 13 letters give 13 *
  // 6 - 1 = 77 columns.
  const int columns = static_cast<int>(kLabel.size()) * advance - 1;
  // The wanted size gives way to the area's width and height, but not below one pixel a dot. In a
  // band 640 wide and 62 high a wanted 2 fits (640 / 77 and 62 / 7 are both 8), and the text
  // covers 154 x 14 pixels.
  block = std::max(1, std::min({block, area.w / columns, area.h / kGlyphRows}));
  const int left = area.x + (area.w - columns * block) / 2;
  const int top = area.y + (area.h - kGlyphRows * block) / 2;
  for (std::size_t k = 0; k < kLabel.size(); ++k) {
    const Glyph* glyph = glyphOf(kLabel[k]);
    if (!glyph) continue;
    const int x0 = left + static_cast<int>(k) * advance * block;
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        if ((*glyph)[row][column] != '#') continue;
        fill(renderer, {x0 + column * block, top + row * block, block, block}, colour);
      }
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

// Draws in window pixels, restoring the renderer's scale and viewport afterwards.
template <typename Paint>
void inWindowPixels(SDL_Renderer* renderer, Paint paint) {
  float scaleX = 1, scaleY = 1;
  SDL_Rect viewport;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, 1, 1);
  // A null viewport means the whole output, so paint's (0, 0) is the window's top left corner even
  // if the frame was drawn in a smaller viewport.
  SDL_RenderSetViewport(renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  paint(w, h);
  SDL_RenderSetViewport(renderer, &viewport);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
}

void drawBanner(const SimulatedPhone& phone, SDL_Renderer* renderer, int w) {
  const int height = phone.settings().bannerHeightPixels;
  // The foot is a thirty-second of the height but at least a pixel: a 64 pixel band gets 2,
  // leaving 62 for the letters, drawn at 64 / 28 = 2 pixels a dot.
  const int foot = std::max(1, height / 32);
  fill(renderer, {0, 0, w, height}, kBannerBand);
  fill(renderer, {0, height - foot, w, foot}, kBannerFoot);
  // Small letters: about a quarter of the band high.
  drawLabel(renderer, {0, 0, w, height - foot}, std::max(1, height / 28), kBannerLetters);
}

}  // namespace

void drawPhoneOverlay(const SimulatedPhone& phone, SDL_Renderer* renderer) {
  if (!phone.isBannerShown() && !phone.isInterstitialShown()) return;
  inWindowPixels(renderer, [&](int w, int h) {
    if (phone.isBannerShown()) drawBanner(phone, renderer, w);
    if (!phone.isInterstitialShown()) return;
    fill(renderer, {0, 0, w, h}, kInterstitialBack);
    const SDL_Rect panel{w / 5, h / 5, w * 3 / 5, h * 3 / 5};
    fill(renderer, panel, kInterstitialPanel);
    // In a 960 x 640 window the panel is 576 x 384: its height asks for 384 / 40 = 9 pixels a dot,
    // and drawLabel cuts that to 576 / 77 = 7.
    drawLabel(renderer, panel, std::max(1, panel.h / 40), kWhite);
    // handleTouchDown tests touches against the same function, so the box drawn is the box that
    // reacts as long as both get the same window size.
    const SDL_Rect box = SimulatedPhone::closeBox(w, h);
    fill(renderer, box, {245, 245, 245});
    drawCross(renderer, box);
  });
}

void drawPhoneBanner(const SimulatedPhone& phone, SDL_Renderer* renderer) {
  if (!phone.isBannerShown()) return;
  inWindowPixels(renderer, [&](int w, int) { drawBanner(phone, renderer, w); });
}
