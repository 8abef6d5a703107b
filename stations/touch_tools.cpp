/*
 * Drives a particle trail with the finger and advances a rub by one opacity step per call; the
 * overlay's own opacity is the only record of progress, and null nodes are tolerated.
 */
#include "stations/touch_tools.h"

#include <cassert>

#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"

using namespace engine;

void trailBegin(ParticleSystem* trail, Vec2 point) {
  if (!trail) return;
  trail->setPosition(point);
  trail->resetSystem();
}

void trailMove(ParticleSystem* trail, Vec2 point) {
  if (trail) trail->setPosition(point);
}

void trailEnd(ParticleSystem* trail) {
  if (trail) trail->stopSystem();
}

bool rubStep(Node* overlay, Rub rub, uint8_t threshold) {
  if (!overlay) return false;
  const uint8_t opacity = overlay->getOpacity();
  if (rub == Rub::Fill) {
    if (opacity >= threshold) return true;
    overlay->setOpacity(static_cast<uint8_t>(opacity + 1));
    return false;
  }
  // With a threshold of 1, opacity 1 drops to 0 and the next call returns true. A threshold of 0
  // would never be reached, and subtracting from 0 would wrap to 255.
  assert(threshold > 0 && "nothing lies below an opacity of 0");
  if (opacity < threshold) return true;
  overlay->setOpacity(static_cast<uint8_t>(opacity - 1));
  return false;
}
