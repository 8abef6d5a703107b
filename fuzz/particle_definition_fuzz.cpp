// Fuzz target: the particle-definition parser takes any bytes without crashing, what it accepts
// stays inside the limits the simulation relies on, and a system built from it can run.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/particle_definition.h"
#include "engine/scene/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::setLogToStandardError(false), true);
  (void)quiet;
  std::optional<engine::ParticleDefinition> definition =
      engine::parseParticleDefinition(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!definition) return 0;
  assert(definition->maxParticles >= 0 && definition->maxParticles <= engine::kMaxParticlesLimit);
  assert(definition->particleLifespan >= 0 && std::isfinite(definition->particleLifespan));
  assert(std::isfinite(definition->effectiveEmissionRate()));

  definition->textureFileName.clear();  // no file lookups from fuzzed paths
  engine::ParticleSystem system(*definition);
  for (int frame = 0; frame < 8; ++frame) {
    system.update(1.0f / 30);
    assert(system.getParticleCount() <= static_cast<std::size_t>(definition->maxParticles));
  }
  engine::DrawList list;
  system.draw(list, engine::AffineTransform::identity(), 255);
  return 0;
}
