// The black band: a "black.png" strip just above the 960 x 640 design area that covers the
// strip a banner squeeze frees at the top of a screen.
#pragma once

namespace engine {
class Sprite;
}  // namespace engine

// The z-order screens add it at, above their content.
inline constexpr int kBlackBandZ = 20;

// Anchor (0, 0) at (0, 640), scaled (9.8, 10).
engine::Sprite* createBlackBand();
