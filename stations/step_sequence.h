// Steps: how a station writes a timed step script. A station names each of its steps as a
// chain of waits, calls, timeline segments, sounds, bursts, fades and "arm the next tool", and runs
// it on a node (usually the station layer, so stopping the layer's actions cancels the rest).
//
//   Steps().wait(3).play(sceneTimeline(), "CurtinAni", true).wait(1.5).arm(board_, kShower)
//       .runOn(this);
//
// A Steps value is a recipe: every run builds fresh actions, so one value can run twice (or on
// two nodes at once). Everything the chain touches is held weakly (timelines, particle systems,
// the owner given to call), except the board given to arm, which must live as long as the node
// the chain runs on (a member of the station layer the chain runs on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/action/ease.h"
#include "engine/core/geometry.h"
#include "engine/core/while_alive.h"

namespace engine {
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine

class ToolBoard;

class Steps {
 public:
  // Makes one fresh action each time the chain is built.
  using ActionMaker = std::function<engine::FiniteTimeAction*()>;

  Steps& wait(double seconds);
  // A call that captures nothing that can die before the chain (values, weak handles).
  Steps& call(std::function<void()> fn);
  // A call on an owner, made only while the owner lives: fn(owner).
  template <class Owner, class Fn>
  Steps& call(Owner* owner, Fn fn) {
    return call(std::function<void()>(engine::whileAlive(owner, std::move(fn))));
  }
  // Plays a named animation of the timeline (once unless loop).
  Steps& play(engine::Timeline* timeline, const std::string& animation, bool loop = false);
  // Stops the timeline and holds it at the frame (gotoFrameAndPause).
  Steps& pauseAt(engine::Timeline* timeline, int frame);
  // Plays an effect once (or looping).
  Steps& sound(const std::string& path, bool loop = false);
  // Stops every effect.
  Steps& stopEffects();
  // Restarts a particle system (a burst replays from its start).
  Steps& burst(engine::ParticleSystem* system);
  Steps& stopEmitting(engine::ParticleSystem* system);
  // Starts a fade of another node (held weakly) over the seconds; the chain goes on at once, so
  // several fades run side by side.
  Steps& fadeIn(engine::Node* node, double seconds);
  Steps& fadeOut(engine::Node* node, double seconds);
  // Starts a move of another node (held weakly) to the point over the seconds, eased; the chain
  // goes on at once, like the fades.
  Steps& moveTo(engine::Node* node, double seconds, engine::Vec2 point,
                engine::EaseKind ease = engine::EaseKind::Linear);
  // Hides or shows another node (held weakly).
  Steps& hide(engine::Node* node);
  Steps& show(engine::Node* node);
  // One of the girls' reactions at random: "sounds/expressions/" + (0 to 8) + ".mp3", once.
  Steps& expression();
  // Enables a tool of the board: its row answers touches from now on.
  Steps& arm(ToolBoard& board, int tool);
  // Moves the node the chain runs on through the points, `secondsEach` per leg.
  Steps& moveThrough(const std::vector<engine::Vec2>& points, double secondsEach);
  // Puts the node the chain runs on at the point at once.
  Steps& place(engine::Vec2 point);
  // Any other action, made afresh on every run.
  Steps& then(ActionMaker make);
  // Another chain's steps, in their turn.
  Steps& then(const Steps& more);

  bool empty() const { return makers_.empty(); }
  // The chain as one fresh action (autoreleased).
  engine::FiniteTimeAction* build() const;
  engine::Action* runOn(engine::Node* node) const;
  // Runs the chain again each time it ends, until the node's actions are stopped.
  engine::Action* runForeverOn(engine::Node* node) const;

 private:
  Steps& showing(engine::Node* node, bool visible);

  std::vector<ActionMaker> makers_;
};

// A decorative sparkle sweep, repeated for ever on the particle system: wait 2 s, start
// emitting, fly through the points (1 s each), stop, jump back home, rest.
void runSparkleSweep(engine::ParticleSystem* system, engine::Vec2 home,
                     const std::vector<engine::Vec2>& points, double restSeconds);
