/*
 * Finds the key in force at a frame and blends it toward the next one. Both lookups need non-empty
 * keys sorted by frame, and blending needs distinct frames.
 */
#include "engine/document/track_sampling.h"

#include <algorithm>
#include <cassert>

namespace engine {

std::size_t keyIndexAt(const Track& track, double frame) {
  assert(!track.keys.empty() && "a track has at least one key");
  // Finds the first key after the frame, then steps back one. With keys at 0, 10 and 20, frame 10
  // gives index 1 and frame 9.5 gives index 0.
  const auto after = std::upper_bound(
      track.keys.begin(), track.keys.end(), frame,
      [](double f, const Keyframe& key) { return f < static_cast<double>(key.frame); });
  return after == track.keys.begin() ? 0 : static_cast<std::size_t>(after - track.keys.begin() - 1);
}

Vec2 sampleTrack(const Track& track, double frame) {
  const std::size_t index = keyIndexAt(track, frame);
  const Keyframe& from = track.keys[index];
  if (index + 1 == track.keys.size() || frame <= from.frame || from.step) return from.value;
  const Keyframe& to = track.keys[index + 1];
  // Between keys at 10 and 20, frame 12.5 gives t = 0.25.
  const double t = (frame - from.frame) / (to.frame - from.frame);
  const double eased = easeProgress(from.ease, t);
  auto mix = [eased](float a, float b) { return static_cast<float>(a + (b - a) * eased); };
  return {mix(from.value.x, to.value.x), mix(from.value.y, to.value.y)};
}

bool trackTouchesRange(const Track& track, const AnimationRange& range) {
  return track.keys.front().frame <= range.end && track.keys.back().frame >= range.start;
}

}  // namespace engine
