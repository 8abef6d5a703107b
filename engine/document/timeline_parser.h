// Timeline part of the scene document parser: frame rate, length, named animations and tracks
// of keyframes (docs/scene-format.md, "Timeline").
#pragma once

#include <jansson.h>

#include "engine/document/json_fields.h"
#include "engine/document/scene_description.h"

namespace engine {

inline constexpr int kMaxFrame = 1000000;

// Fills `out` from the "timeline" object; false (with report.error) on a wrong value.
bool parseTimeline(const json_t* object, ParseReport& report, TimelineDescription& out);

}  // namespace engine
