// Scene document parser: JSON text to a SceneDescription (docs/scene-format.md). Documents are
// outside input: any wrong value rejects the whole document, with one error naming its place;
// unknown keys only add warnings.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/document/parse_report.h"
#include "engine/document/scene_description.h"

namespace engine {

inline constexpr const char* kSceneFormatName = "mirabloom-scene";
inline constexpr int kSceneFormatVersion = 1;
inline constexpr std::size_t kMaxSceneDocumentBytes = 16u << 20;
inline constexpr int kMaxNodeDepth = 64;
inline constexpr int kMaxNodeCount = 100000;

std::optional<SceneDescription> parseSceneDocument(std::string_view json, ParseReport& report);

}  // namespace engine
