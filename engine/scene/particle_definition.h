// ParticleDefinition: the emitter settings of a point (gravity) particle effect, read from an XML
// property list (".plist"). Keys, units and defaults are listed in docs/particles.md.
//
// parseParticleDefinition reads one document; ParticleDefinitions caches the parsed definition
// of each path so a file is read once however many systems show it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Components in 0..1.
struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleDefinition {
  float duration = -1;      // seconds of emission; -1: forever
  float emissionRate = -1;  // particles per second; negative: maxParticles / particleLifespan
  int maxParticles = 100;   // live particles at most
  float particleLifespan = 1, particleLifespanVariance = 0;  // seconds
  float angle = 90, angleVariance = 0;                       // degrees, counter-clockwise from +x
  float speed = 0, speedVariance = 0;                        // points per second
  float gravityx = 0, gravityy = 0;                          // points per second squared
  float startParticleSize = 16, startParticleSizeVariance = 0;    // points
  float finishParticleSize = -1, finishParticleSizeVariance = 0;  // -1: as the start size
  ParticleColor startColor;
  ParticleColor startColorVariance{0, 0, 0, 0};
  ParticleColor finishColor;  // as the start colour when none of its keys is given
  ParticleColor finishColorVariance{0, 0, 0, 0};
  float sourcePositionVariancex = 0, sourcePositionVariancey = 0;  // points
  // Picture path as resolved at load time (next to the definition first); empty: untextured.
  std::string textureFileName;

  // Particles per second, with the default worked out.
  float effectiveEmissionRate() const;
};

// Largest maxParticles honoured; larger values are clamped so a bad file cannot exhaust memory.
inline constexpr int kMaxParticlesLimit = 10000;

// The definition in a property-list document, or nothing (and logged) when it is not one.
std::optional<ParticleDefinition> parseParticleDefinition(std::string_view xml);

class ParticleDefinitions {
 public:
  static ParticleDefinitions& instance();

  // The definition of a ".plist" path (resolved through FileUtils), parsed on first use. A
  // missing or malformed file is logged and reported as a Particle miss each time it is asked
  // for, and gives null.
  const ParticleDefinition* get(const std::string& path);
  // Forgets every cached definition (tests switch asset roots).
  void clear() { cache_.clear(); }

 private:
  std::map<std::string, std::optional<ParticleDefinition>> cache_;
};

}  // namespace engine
