/*
 * Simulates particles in fixed order once per frame: update first ages and moves the live ones,
 * then emits what the rate owes, then ends emission when a finite duration has run out. onEnter
 * registers that callback, so a system outside a running tree advances only when update is called
 * directly. The steps share the particle list, the active flag, the elapsed time and the
 * fractional carry. draw changes none of this; it turns the list into one quad per particle.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/texture.h"
#include "engine/scene/texture_cache.h"

namespace engine {
namespace {

// Must not be 0, because xorshift maps 0 to 0 and every random value would then be -1.
constexpr uint32_t kDefaultSeed = 0x9E3779B9u;
const char* const kUpdateKey = "particle_system.update";
// Frame intervals such as 1/30 s are not exact in binary; without slack a rate of 10 per second
// would owe 0.99999 particles after three frames, and a life of 0.5 s would last 16 frames.
constexpr float kTimeSlack = 1e-4f;

// What a system without a usable definition runs: it never emits.
ParticleDefinition silentDefinition() {
  ParticleDefinition definition;
  definition.maxParticles = 0;
  definition.emissionRate = 0;
  return definition;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Clamps first, since colours advance by float steps and can drift just past 0 or 1. A value of
// 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float unit) {
  return static_cast<uint8_t>(std::lround(clamp01(unit) * 255));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistPath) {
  const ParticleDefinition* definition = ParticleDefinitions::instance().get(plistPath);
  return definition ? makeAutoreleased<ParticleSystem>(*definition)
                    : makeAutoreleased<ParticleSystem>();
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
  return makeAutoreleased<ParticleSystem>(definition);
}

// active_ stays false here. Should resetSystem set it, the maximum of 0 still blocks emission in
// update.
ParticleSystem::ParticleSystem() : definition_(silentDefinition()), random_(kDefaultSeed) {
  setAnchorPoint({0.5f, 0.5f});
}

ParticleSystem::ParticleSystem(const ParticleDefinition& definition)
    : definition_(definition), active_(true), random_(kDefaultSeed) {
  setAnchorPoint({0.5f, 0.5f});
  if (!definition_.textureFileName.empty()) {
    texture_ = TextureCache::instance().addImage(definition_.textureFileName);
    // A definition that names no texture is not a miss; it draws with a null texture instead.
    pictureMissing_ = !texture_;
  }
  particles_.reserve(static_cast<std::size_t>(definition_.maxParticles));
}

// The generator keeps its state, so a replay draws new random values. For an identical burst, set
// the same seed before each run.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
  particles_.clear();
}

// particles_ is left alone, and update ages it before testing active_, so the live particles still
// move and expire.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Removing a node with cleanup drops its callbacks; a system added again must run again.
  if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void ParticleSystem::update(float dt) {
  // Ageing comes before emission, so a new particle keeps its full life and starting place until
  // the next step.
  advanceParticles(dt);
  if (!active_) return;
  emitCarry_ += definition_.effectiveEmissionRate() * dt;
  // At 10 per second and steps of 1/30 s the carry grows by about 0.333, so the third step emits
  // one. The carry may end slightly below 0, which keeps the long-run rate exact. A full system
  // pays off its debt too, so particles that found no room are dropped, not released later in a
  // burst.
  for (; emitCarry_ >= 1 - kTimeSlack; emitCarry_ -= 1) {
    if (particles_.size() < static_cast<std::size_t>(definition_.maxParticles)) emitOne();
  }
  elapsed_ += dt;
  // A negative duration never ends. The test follows emission, so a duration of 0 still gets one
  // emitting step.
  if (definition_.duration >= 0 && elapsed_ >= definition_.duration) stopSystem();
}

void ParticleSystem::advanceParticles(float dt) {
  const Vec2 gravity{definition_.gravityx, definition_.gravityy};
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeLeft -= dt;
    if (p.timeLeft <= kTimeSlack) {
      // The last particle fills the gap and i stays put, so the moved one is aged in this same
      // pass.
      p = particles_.back();  // order does not matter: particles blend alike
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so gravity acts within the first step: from rest, gravity
    // -10 and dt 0.1 give velocity -1 and a move of -0.1.
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    p.color.r += p.colorPerSecond.r * dt;
    p.color.g += p.colorPerSecond.g * dt;
    p.color.b += p.colorPerSecond.b * dt;
    p.color.a += p.colorPerSecond.a * dt;
    ++i;
  }
}

// Returns a value from -1 to 1, both included; a state of 2147483648 gives 0. Each call advances
// random_, so the number and order of calls are part of what a seed reproduces.
float ParticleSystem::randomMinus1To1() {
  // xorshift32: tiny, fast and the same on every platform.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_) / 4294967295.0f * 2 - 1;
}

void ParticleSystem::emitOne() {
  const ParticleDefinition& d = definition_;
  Particle p;
  // A variance larger than the lifespan can give a negative life, which becomes 0; such a particle
  // goes at the next step.
  p.timeLeft = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * randomMinus1To1());
  // The braces fix the order of the two draws, x before y; function arguments would leave it
  // unspecified.
  p.position = getPosition() + Vec2{d.sourcePositionVariancex * randomMinus1To1(),
                                    d.sourcePositionVariancey * randomMinus1To1()};
  const float radians =
      (d.angle + d.angleVariance * randomMinus1To1()) * std::numbers::pi_v<float> / 180;
  const float speed = d.speed + d.speedVariance * randomMinus1To1();
  p.velocity = Vec2{std::cos(radians), std::sin(radians)} * speed;

  // Turns a total change into a rate over the particle's life: size 10 to 20 over 2 s grows by 5
  // per second. A life of 0 gets rate 0 instead of a division by zero.
  const float perSecond = p.timeLeft > 0 ? 1 / p.timeLeft : 0;
  p.size = std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * randomMinus1To1());
  // A negative finish size means the size stays as it started, and it also skips one random draw.
  const float finishSize =
      d.finishParticleSize < 0
          ? p.size
          : std::max(0.0f, d.finishParticleSize + d.finishParticleSizeVariance * randomMinus1To1());
  p.sizePerSecond = (finishSize - p.size) * perSecond;

  auto vary = [this](const ParticleColor& base, const ParticleColor& variance) {
    return ParticleColor{clamp01(base.r + variance.r * randomMinus1To1()),
                         clamp01(base.g + variance.g * randomMinus1To1()),
                         clamp01(base.b + variance.b * randomMinus1To1()),
                         clamp01(base.a + variance.a * randomMinus1To1())};
  };
  p.color = vary(d.startColor, d.startColorVariance);
  const ParticleColor finish = vary(d.finishColor, d.finishColorVariance);
  p.colorPerSecond = {(finish.r - p.color.r) * perSecond, (finish.g - p.color.g) * perSecond,
                      (finish.b - p.color.b) * perSecond, (finish.a - p.color.a) * perSecond};
  particles_.push_back(p);
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
  if (particles_.empty() || pictureMissing_ || opacity == 0) return;
  // Particles live in the parent's space; the node's own scale still sizes them.
  const AffineTransform parentToWorld = nodeToWorld * getParentToNodeTransform();
  // Texture coordinates are in pixels when there is a texture; without one a unit rectangle stands
  // in.
  const Rect uv = texture_ ? Rect(0, 0, static_cast<float>(texture_->width()),
                                  static_cast<float>(texture_->height()))
                           : Rect(0, 0, 1, 1);
  for (const Particle& p : particles_) {
    const float w = p.size * getScaleX(), h = p.size * getScaleY();
    // Particle alpha and node opacity multiply: 200 at opacity 128 gives 100.
    const Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                        static_cast<uint8_t>(unsigned(toByte(p.color.a)) * opacity / 255)};
    list.addQuad(texture_.get(), parentToWorld,
                 Rect(p.position.x - w / 2, p.position.y - h / 2, w, h), uv, color);
  }
}

}  // namespace engine
