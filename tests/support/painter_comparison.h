// Painter comparison: the running scene's frame drawn from one draw list by the software
// renderer and by the GLES renderer, and how many pixels differ. Also the off-screen GL context
// the GLES tests draw in, made once per test program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class EglOffscreenContext;
class GlesRenderer;
class HeadlessRenderer;
}  // namespace engine

// The process's off-screen context, current on the calling thread; null when EGL offers none,
// with the reason in `whyNot`.
engine::EglOffscreenContext* sharedOffscreenContext(std::string* whyNot);

struct PainterDifference {
  int differing = 0;  // pixels with a channel further apart than the tolerance
  // Of those, the pixels that also differ from every pixel around them (two pixels each way)
  // in the other frame: not an edge that one rasteriser put a pixel or two further (SDL's
  // software renderer truncates the corners of upright pictures, GL takes the pixels whose
  // centres are covered).
  int beyondEdges = 0;
  int pixels = 0;  // in the frame
  int worstChannel = 0;
};

// A channel may be this far apart: the painters round blending and colour interpolation
// differently.
inline constexpr int kChannelTolerance = 8;

// Draws the director's current draw list (with its current fade) with both renderers, which must
// have the same size, and compares the two frames.
PainterDifference comparePainters(engine::HeadlessRenderer& software, engine::GlesRenderer& gles);

// Opaque 0xAARRGGBB frames of equal size, rows of `width` pixels.
PainterDifference compareFrames(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                int width);
