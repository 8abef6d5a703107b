/*
 * Moves one particle system round an oval in an endless action, with flying_ making repeated start
 * or stop calls harmless. build has to come first: until it has made the sparkle, both calls
 * return at once.
 */
#include "stations/waiting_sparkle.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/particle_system.h"
#include "stations/step_sequence.h"

using namespace engine;

namespace {

constexpr const char* kDefinition = "particles/waitingSparkle.plist";
// An oval round the middle of the screen, where the girls stand, inside the button rows.
constexpr Vec2 kCentre{480, 330};
constexpr float kReachX = 300;
constexpr float kReachY = 190;
constexpr int kLegs = 12;
constexpr double kLegSeconds = 0.4;

std::vector<Vec2> round() {
  std::vector<Vec2> points;
  // Counting from 1 leaves out the start and ends on it: i = 3 gives about (480, 520), and i = 12
  // is a full turn back to home(), so the repeated round closes without a jump.
  for (int i = 1; i <= kLegs; ++i) {
    const double angle = 2 * std::numbers::pi * i / kLegs;
    points.push_back({kCentre.x + kReachX * static_cast<float>(std::cos(angle)),
                      kCentre.y + kReachY * static_cast<float>(std::sin(angle))});
  }
  return points;
}

Vec2 home() {
  return {kCentre.x + kReachX, kCentre.y};
}

}  // namespace

void WaitingSparkle::build(Node* layer, int z) {
  sparkle_ = ParticleSystem::create(kDefinition);
  sparkle_->setName(kName);
  sparkle_->setPosition(home());
  sparkle_->stopSystem();
  layer->addChild(sparkle_, z);
}

void WaitingSparkle::start() {
  if (!sparkle_ || flying_) return;
  flying_ = true;
  sparkle_->setPosition(home());
  sparkle_->resetSystem();
  Steps().moveThrough(round(), kLegSeconds).runForeverOn(sparkle_);
}

void WaitingSparkle::stop() {
  if (!sparkle_ || !flying_) return;
  flying_ = false;
  // The endless flight has to end before the move home, or it would carry the sparkle off again.
  sparkle_->stopAllActions();
  sparkle_->stopSystem();
  sparkle_->setPosition(home());
}
