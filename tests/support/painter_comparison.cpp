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
  static std::string why;
  static const std::unique_ptr<EglOffscreenContext> context = EglOffscreenContext::create(&why);
  if (context) context->makeCurrent();
  if (whyNot) *whyNot = why;
  return context.get();
}

PainterDifference compareFrames(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  assert(a.size() == b.size() && "frames of different sizes");
  PainterDifference difference;
  difference.pixels = static_cast<int>(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      const int x = static_cast<int>((a[i] >> shift) & 0xFF);
      const int y = static_cast<int>((b[i] >> shift) & 0xFF);
      worst = std::max(worst, std::abs(x - y));
    }
    difference.worstChannel = std::max(difference.worstChannel, worst);
    if (worst > kChannelTolerance) ++difference.differing;
  }
  return difference;
}

PainterDifference comparePainters(HeadlessRenderer& software, GlesRenderer& gles) {
  assert(software.width() == gles.width() && software.height() == gles.height());
  Director& director = Director::instance();
  DrawList list;
  director.buildDrawList(list);
  const uint8_t fade = director.getFadeOpacity();
  const std::size_t pixels = static_cast<std::size_t>(gles.width()) * gles.height();
  std::vector<uint32_t> drawnBySoftware(pixels), drawnByGles(pixels);
  software.render(list, fade);
  software.copyArgbPixels(drawnBySoftware.data());
  gles.render(list, fade);
  gles.copyArgbPixels(drawnByGles.data());
  return compareFrames(drawnBySoftware, drawnByGles);
}
