// Particles: one frame of ten systems holding 200 live particles each, as the busiest stations
// show them: the simulation step, then building the frame's draw list.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/release_pool.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"

namespace {

constexpr int kSystems = 10;
constexpr int kLiveParticles = 200;
constexpr float kFrame = 1.0f / 30;

// A steady sparkle that keeps kLiveParticles alive: 2 s lives at 100 per second.
engine::ParticleDefinition sparkle() {
  engine::ParticleDefinition d;
  d.maxParticles = kLiveParticles;
  d.particleLifespan = 2;
  d.emissionRate = kLiveParticles / d.particleLifespan;
  d.angleVariance = 180;
  d.speed = 60;
  d.speedVariance = 20;
  d.gravityy = -20;
  d.startParticleSize = 18;
  d.finishParticleSize = 4;
  d.startColorVariance = {0.2f, 0.2f, 0.2f, 0};
  d.finishColor = {0.6f, 0.5f, 1, 0};
  d.sourcePositionVariancex = d.sourcePositionVariancey = 30;
  return d;
}

void BM_TenSystemsOneFrame(benchmark::State& state) {
  engine::Ref<engine::Node> root = engine::Node::create();
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < kSystems; ++i) {
    engine::ParticleSystem* system = engine::ParticleSystem::createWithDefinition(sparkle());
    system->setPosition(90.0f * i + 50, 320);
    root->addChild(system);
    systems.push_back(system);
  }
  engine::ReleasePool::instance().drain();
  for (int frame = 0; frame < 90; ++frame) {
    for (engine::ParticleSystem* system : systems) system->update(kFrame);
  }
  engine::DrawList list;
  for (auto _ : state) {
    for (engine::ParticleSystem* system : systems) system->update(kFrame);
    list.clear();
    root->visit(list, engine::AffineTransform::identity(), 255);
    list.finish();
    benchmark::DoNotOptimize(list.vertices().data());
  }
  std::size_t live = 0;
  for (engine::ParticleSystem* system : systems) live += system->getParticleCount();
  state.counters["live_particles"] = static_cast<double>(live);
}
BENCHMARK(BM_TenSystemsOneFrame);

}  // namespace
