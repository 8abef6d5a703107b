// Steps: how a station writes a timed step script. A station names each of its steps as a
// chain of waits, calls, timeline segments, sounds, bursts and "arm the next step", and runs
// it on a node (usually the station layer, so stopping the layer's actions cancels the rest).
//
//   Steps().wait(3).play(sceneTimeline_, "CurtinAni", true).wait(1.5).arm(itemsEnabled_)
//       .runOn(this);
//
// Everything the chain touches is held weakly (timelines, particle systems), except the flag
// given to arm(), which must live as long as the node the chain runs on (a member of the
// station layer the chain runs on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine

class Steps {
 public:
  Steps& wait(double seconds);
  Steps& call(std::function<void()> fn);
  // Plays a named animation of the timeline (once unless loop).
  Steps& play(engine::Timeline* timeline, const std::string& animation, bool loop = false);
  // Plays an effect once.
  Steps& sound(const std::string& path);
  // Restarts a particle system (a burst replays from its start).
  Steps& burst(engine::ParticleSystem* system);
  Steps& stopEmitting(engine::ParticleSystem* system);
  // Sets the flag: the step it guards answers from now on.
  Steps& arm(bool& flag);
  // Moves the node the chain runs on through the points, `secondsEach` per leg.
  Steps& moveThrough(const std::vector<engine::Vec2>& points, double secondsEach);
  // Puts the node the chain runs on at the point at once.
  Steps& place(engine::Vec2 point);
  // Any other action, in its turn.
  Steps& then(engine::FiniteTimeAction* action);

  bool empty() const { return actions_.empty(); }
  // The chain as one action (autoreleased).
  engine::FiniteTimeAction* build() const;
  engine::Action* runOn(engine::Node* node) const;
  // Runs the chain again each time it ends, until the node's actions are stopped.
  engine::Action* runForeverOn(engine::Node* node) const;

 private:
  std::vector<engine::Ref<engine::FiniteTimeAction>> actions_;
};

// A decorative sparkle sweep, repeated for ever on the particle system: wait 2 s, start
// emitting, fly through the points (1 s each), stop, jump back home, rest.
void runSparkleSweep(engine::ParticleSystem* system, engine::Vec2 home,
                     const std::vector<engine::Vec2>& points, double restSeconds);
