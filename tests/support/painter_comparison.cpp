#include "support/painter_comparison.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>

#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/draw_list.h"

using namespace engine;

EglOffscreenContext* sharedOffscreenContext(std::string* whyNot) {
  // Declared before the context because create writes into it. Both are static, so creation is
  // tried once and a failure gives later callers the same reason.
  static std::string why;
  static const std::unique_ptr<EglOffscreenContext> context =
      EglOffscreenContext::create(1, 1, &why);
  if (context) context->makeCurrent();
  if (whyNot) *whyNot = why;
  return context.get();
}

namespace {

// The largest difference in blue, green or red; alpha is left out. For 0xFF102030 and 0xFF1C2330
// the differences are 12, 3 and 0, so the result is 12.
int channelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF);
    const int y = static_cast<int>((b >> shift) & 0xFF);
    worst = std::max(worst, std::abs(x - y));
  }
  return worst;
}

// SDL's software renderer truncates an upright picture's corner and its size apart, so its far
// edge may land two pixels from where GL puts it.
constexpr int kEdgeReach = 2;

// Whether the pixel at (x, y) of `frame` could come from `other` around it: each channel within
// the range that channel takes in `other` within kEdgeReach (widened by the tolerance). Both
// painters filter linearly, so a pixel on an outline is a blend of the texels beside it, sampled
// at slightly other places by each painter (and SDL's software triangles, which take the nearest
// texel, put the outline up to a texel away): a blend lies between the colours around it. A
// missing, misplaced or wrongly coloured picture falls outside that range over its whole area.
bool matchesAround(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& other, int x,
                   int y, int width, int height) {
  const uint32_t pixel = frame[static_cast<std::size_t>(y) * width + x];
  for (int shift : {0, 8, 16}) {
    int low = 255, high = 0;
    for (int dy = -kEdgeReach; dy <= kEdgeReach; ++dy) {
      for (int dx = -kEdgeReach; dx <= kEdgeReach; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const int value =
            static_cast<int>((other[static_cast<std::size_t>(ny) * width + nx] >> shift) & 0xFF);
        low = std::min(low, value);
        high = std::max(high, value);
      }
    }
    const int value = static_cast<int>((pixel >> shift) & 0xFF);
    if (value < low - kChannelTolerance || value > high + kChannelTolerance) return false;
  }
  return true;
}

}  // namespace

PainterDifference compareFrames(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                int width) {
  assert(a.size() == b.size() && width > 0 && a.size() % width == 0 && "frames differ in size");
  const int height = static_cast<int>(a.size()) / width;
  PainterDifference difference;
  difference.pixels = static_cast<int>(a.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const int distance = channelDistance(a[i], b[i]);
      difference.worstChannel = std::max(difference.worstChannel, distance);
      if (distance <= kChannelTolerance) continue;
      ++difference.differing;
      // Both directions are needed. A bright dot found only in `b` sits where `a` is dark, and
      // that dark pixel easily finds a dark neighbour in `b`; only the search for the dot in `a`
      // fails.
      if (!matchesAround(a, b, x, y, width, height) || !matchesAround(b, a, x, y, width, height)) {
        ++difference.beyondEdges;
      }
    }
  }
  return difference;
}

PainterDifference comparePainters(HeadlessRenderer& software, GlesRenderer& gles) {
  assert(software.width() == gles.width() && software.height() == gles.height());
  Director& director = Director::instance();
  DrawList list;
  director.buildDrawList(list);
  // Read once, so both painters get the same fade.
  const uint8_t fade = director.getFadeOpacity();
  const std::size_t pixels = static_cast<std::size_t>(gles.width()) * gles.height();
  std::vector<uint32_t> drawnBySoftware(pixels), drawnByGles(pixels);
  software.render(list, fade);
  software.copyArgbPixels(drawnBySoftware.data());
  gles.render(list, fade);
  gles.copyArgbPixels(drawnByGles.data());
  return compareFrames(drawnBySoftware, drawnByGles, gles.width());
}
