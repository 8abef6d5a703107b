// ParticleSystem: a node that emits and simulates particles on the CPU and draws them as
// textured quads.
//
// The simulation advances once per frame from a scheduled callback, so it follows the engine's
// virtual clock and stops while the node is paused. Particles are emitted at the node's position
// and then live in the parent's space: moving the emitter leaves the live particles where they
// are, which gives a trail. Randomness comes from the system's own generator, seeded the same
// for every system unless setRandomSeed says otherwise, so headless runs repeat exactly.
// See docs/particles.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_definition.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
 public:
  // A system of a ".plist" definition, emitting at once. A missing or malformed definition is
  // logged and reported, and gives a system that never emits.
  static ParticleSystem* create(const std::string& plistPath);
  static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);
  ParticleSystem();
  explicit ParticleSystem(const ParticleDefinition& definition);

  // Starts emitting afresh: the elapsed emission time goes back to 0 and live particles go, so a
  // burst replays from its start.
  void resetSystem();
  // No new particles; the live ones finish their lives.
  void stopSystem();
  // Emitting (a finite duration that has run out also ends emission).
  bool isActive() const { return active_; }
  std::size_t getParticleCount() const { return particles_.size(); }
  const ParticleDefinition& getDefinition() const { return definition_; }
  void setRandomSeed(uint32_t seed) { random_ = seed ? seed : 1; }

  // One simulation step of dt seconds (the scheduled callback calls it every frame).
  void update(float dt);

  void onEnter() override;
  void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

 private:
  struct Particle {
    Vec2 position;  // parent space
    Vec2 velocity;
    ParticleColor color, colorPerSecond;
    float size, sizePerSecond;
    float timeLeft;
  };

  void emitOne();
  void advanceParticles(float dt);
  float randomMinus1To1();

  ParticleDefinition definition_;
  Ref<Texture> texture_;
  bool pictureMissing_ = false;  // named but not found: draw nothing, like a sprite
  bool active_ = false;
  float elapsed_ = 0;    // seconds of emission since the last reset
  float emitCarry_ = 0;  // fractional particles owed to the next frame
  uint32_t random_ = 1;
  std::vector<Particle> particles_;
};

}  // namespace engine
