/*
 * Collects a chain of steps as action makers and turns them into a Sequence only when the chain is
 * run. Each step method appends to the list and returns the same object, so calls can be strung
 * together. The chain runs on the node given to runOn or runForeverOn, and moveThrough and place
 * move that node; steps naming another node, timeline or particle system reach it through a weak
 * reference and do nothing once it is gone.
 */
#include "stations/step_sequence.h"

#include <cassert>
#include <cstdlib>
#include <string>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/document/timeline.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "stations/expression_sound.h"
#include "stations/tool_board.h"

using namespace engine;

namespace {
constexpr double kSweepLeadIn = 2.0;
constexpr double kSweepLegSeconds = 1.0;

// The action goes on the node itself, not on the chain's node.
Steps& startOn(Steps& steps, Node* node, Steps::ActionMaker make) {
  // Starting the action takes no time in the chain: the next step follows at once while the action
  // runs. To continue after fadeIn(node, 0.5) has finished, add wait(0.5).
  WeakRef<Node> weak(node);
  return steps.call([weak, make = std::move(make)] {
    if (Node* n = weak.get()) n->runAction(make());
  });
}
}  // namespace

Steps& Steps::wait(double seconds) {
  return then([seconds] { return DelayTime::create(seconds); });
}

Steps& Steps::call(std::function<void()> fn) {
  // Each action gets a copy of fn, so the maker can be called again by a later build.
  return then([fn = std::move(fn)] { return CallFunc::create(fn); });
}

Steps& Steps::play(Timeline* timeline, const std::string& animation, bool loop) {
  WeakRef<Timeline> weak(timeline);
  return call([weak, animation, loop] {
    if (Timeline* t = weak.get()) t->play(animation, loop);
  });
}

Steps& Steps::pauseAt(Timeline* timeline, int frame) {
  WeakRef<Timeline> weak(timeline);
  return call([weak, frame] {
    if (Timeline* t = weak.get()) t->gotoFrameAndPause(frame);
  });
}

Steps& Steps::sound(const std::string& path, bool loop) {
  // The sound mixin's own playback: pitch 1, pan 0, gain 1.
  return call([path, loop] { AudioEngine::shared().playEffect(path, loop, 1.0f, 0.0f, 1.0f); });
}

Steps& Steps::stopEffects() {
  return call([] { AudioEngine::shared().stopAllEffects(); });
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

Steps& Steps::fadeIn(Node* node, double seconds) {
  return startOn(*this, node, [seconds] { return FadeIn::create(seconds); });
}

Steps& Steps::fadeOut(Node* node, double seconds) {
  return startOn(*this, node, [seconds] { return FadeOut::create(seconds); });
}

Steps& Steps::moveTo(Node* node, double seconds, Vec2 point, EaseKind ease) {
  // The return type is spelled out because the two branches return different action classes.
  return startOn(*this, node, [seconds, point, ease]() -> FiniteTimeAction* {
    MoveTo* move = MoveTo::create(seconds, point);
    if (ease == EaseKind::Linear) return move;
    return EaseAction::create(ease, move);
  });
}

Steps& Steps::hide(Node* node) {
  return showing(node, false);
}

Steps& Steps::show(Node* node) {
  return showing(node, true);
}

Steps& Steps::showing(Node* node, bool visible) {
  WeakRef<Node> weak(node);
  return call([weak, visible] {
    if (Node* n = weak.get()) n->setVisible(visible);
  });
}

Steps& Steps::expression() {
  return call(
      [] { AudioEngine::shared().playEffect(randomExpressionSound(), false, 1.0f, 0.0f, 1.0f); });
}

Steps& Steps::arm(ToolBoard& board, int tool) {
  // The board is held by plain pointer, unlike nodes and timelines, so it must outlive the running
  // chain.
  ToolBoard* armed = &board;
  return call([armed, tool] { armed->arm(tool); });
}

// The moves run one after another: three points at 1 second each take 3 seconds. An empty list
// adds no step.
Steps& Steps::moveThrough(const std::vector<Vec2>& points, double secondsEach) {
  for (Vec2 point : points) {
    then([secondsEach, point] { return MoveTo::create(secondsEach, point); });
  }
  return *this;
}

Steps& Steps::place(Vec2 point) {
  return then([point] { return Place::create(point); });
}

Steps& Steps::then(ActionMaker make) {
  assert(make && "a step needs an action");
  makers_.push_back(std::move(make));
  return *this;
}

Steps& Steps::then(const Steps& more) {
  makers_.insert(makers_.end(), more.makers_.begin(), more.makers_.end());
  return *this;
}

// Calls every maker anew, so one Steps can be run several times without two runs sharing an
// action.
FiniteTimeAction* Steps::build() const {
  std::vector<FiniteTimeAction*> chain;
  chain.reserve(makers_.size());
  for (const ActionMaker& make : makers_) {
    FiniteTimeAction* action = make();
    assert(action && "an action maker made nothing");
    chain.push_back(action);
  }
  return makeAutoreleased<Sequence>(std::move(chain));
}

Action* Steps::runOn(Node* node) const {
  return node->runAction(build());
}

Action* Steps::runForeverOn(Node* node) const {
  // The makers are called once and the resulting sequence is repeated; actions launched through
  // startOn are still made afresh on each lap.
  return node->runAction(RepeatForever::create(build()));
}

// The chain runs on the particle system itself, so moveThrough carries the emitter along the
// points. Emission stops before the jump home, so the jump leaves no sparkles. With three points
// and a rest of 4 seconds a lap lasts 2 + 3 + 4 = 9 seconds.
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
