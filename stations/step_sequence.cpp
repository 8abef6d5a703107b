#include "stations/step_sequence.h"

#include <cassert>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/document/timeline.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"

using namespace engine;

namespace {
constexpr double kSweepLeadIn = 2.0;
constexpr double kSweepLegSeconds = 1.0;
}  // namespace

Steps& Steps::wait(double seconds) {
  return then(DelayTime::create(seconds));
}

Steps& Steps::call(std::function<void()> fn) {
  return then(CallFunc::create(std::move(fn)));
}

Steps& Steps::play(Timeline* timeline, const std::string& animation, bool loop) {
  WeakRef<Timeline> weak(timeline);
  return call([weak, animation, loop] {
    if (Timeline* t = weak.get()) t->play(animation, loop);
  });
}

Steps& Steps::sound(const std::string& path) {
  // The sound mixin's own playback: pitch 1, pan 0, gain 1.
  return call([path] { AudioEngine::shared().playEffect(path, false, 1.0f, 0.0f, 1.0f); });
}

Steps& Steps::burst(ParticleSystem* system) {
  WeakRef<ParticleSystem> weak(system);
  return call([weak] {
    if (ParticleSystem* s = weak.get()) s->resetSystem();
  });
}

Steps& Steps::stopEmitting(ParticleSystem* system) {
  WeakRef<ParticleSystem> weak(system);
  return call([weak] {
    if (ParticleSystem* s = weak.get()) s->stopSystem();
  });
}

Steps& Steps::arm(bool& flag) {
  bool* armed = &flag;
  return call([armed] { *armed = true; });
}

Steps& Steps::moveThrough(const std::vector<Vec2>& points, double secondsEach) {
  for (Vec2 point : points) then(MoveTo::create(secondsEach, point));
  return *this;
}

Steps& Steps::place(Vec2 point) {
  return then(Place::create(point));
}

Steps& Steps::then(FiniteTimeAction* action) {
  assert(action && "a step needs an action");
  actions_.emplace_back(action);
  return *this;
}

FiniteTimeAction* Steps::build() const {
  std::vector<FiniteTimeAction*> chain;
  chain.reserve(actions_.size());
  for (const auto& action : actions_) chain.push_back(action.get());
  return makeAutoreleased<Sequence>(std::move(chain));
}

Action* Steps::runOn(Node* node) const {
  return node->runAction(build());
}

Action* Steps::runForeverOn(Node* node) const {
  return node->runAction(RepeatForever::create(build()));
}

void runSparkleSweep(ParticleSystem* system, Vec2 home, const std::vector<Vec2>& points,
                     double restSeconds) {
  system->setPosition(home);
  Steps()
      .wait(kSweepLeadIn)
      .burst(system)
      .moveThrough(points, kSweepLegSeconds)
      .stopEmitting(system)
      .place(home)
      .wait(restSeconds)
      .runForeverOn(system);
}
