// The sounds many screens share, named once.
#pragma once

namespace sounds {
inline constexpr const char* kSelection = "sounds/selection.mp3";
inline constexpr const char* kCompletion = "sounds/completion.mp3";
inline constexpr const char* kCamera = "sounds/camera.mp3";
inline constexpr const char* kMusic = "sounds/bg.mp3";
}  // namespace sounds
