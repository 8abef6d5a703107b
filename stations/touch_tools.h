// Touch tools: the finger-driven pieces the stations share. The touch trail (a particle system
// that follows the finger) and one rubbing move, whose progress is the 8-bit opacity of an
// overlay node moved by one per touch-move event (the tool board's rub rows count with it).
#pragma once

#include <cstdint>

#include "engine/core/geometry.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// The trail restarts where a touch begins, follows it and stops emitting when it ends.
void trailBegin(engine::ParticleSystem* trail, engine::Vec2 point);
void trailMove(engine::ParticleSystem* trail, engine::Vec2 point);
void trailEnd(engine::ParticleSystem* trail);

// Rubbing an overlay in (Fill: +1 while below the threshold) or away (Clear: -1 while at or
// above it). One call per touch-move event over the target. A move either counts (moves the
// opacity by one, false) or finds the goal reached (Fill: opacity >= threshold; Clear: opacity <
// threshold) and finishes the step (true, the opacity stays put): a rub up from 0 to 240 ends on
// the 241st move.
enum class Rub { Fill, Clear };
bool rubStep(engine::Node* overlay, Rub rub, uint8_t threshold);
