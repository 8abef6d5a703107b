// Track sampling: the value of a timeline track at a frame, which may be fractional. A track
// holds its first value before its first key and its last value after its last key; between
// two keys the earlier key's tween moves the value (a step tween holds it).
#pragma once

#include <cstddef>

#include "engine/document/scene_description.h"

namespace engine {

// Index of the last key at or before the frame (0 before the first key).
std::size_t keyIndexAt(const Track& track, double frame);

Vec2 sampleTrack(const Track& track, double frame);

// Whether the track takes part in an animation: the span of its keys meets the animation's
// frames (a track whose keys all lie outside only holds a value there, and is left alone).
bool trackTouchesRange(const Track& track, const AnimationRange& range);

}  // namespace engine
