/*
 * Builds larger actions out of smaller ones. Sequence, Spawn and Repeat have a duration: their
 * update turns progress back into seconds and drives the children through update, not step, so an
 * ease can wrap the whole. RepeatForever has no end to measure progress against and steps its
 * child instead. A child's code may stop the composite that is running it, so each holds a
 * reference to itself meanwhile and takes a null target_ as the sign to leave.
 */
#include "engine/action/composite_actions.h"

#include <algorithm>
#include <cassert>

namespace engine {

DelayTime* DelayTime::create(double seconds) {
  return makeAutoreleased<DelayTime>(seconds);
}

// Sequence --------------------------------------------------------------------------------

namespace {

// Checked here because the durations are needed in the constructors' initialiser lists,
// before their bodies could check anything.
double durationOf(const FiniteTimeAction* action) {
  assert(action && "null action in a sequence, spawn or repeat");
  return action->getDuration();
}

double totalDuration(const std::vector<FiniteTimeAction*>& actions) {
  double sum = 0;
  for (auto* a : actions) sum += durationOf(a);
  return sum;
}

double longestDuration(const std::vector<FiniteTimeAction*>& actions) {
  double longest = 0;
  for (auto* a : actions) longest = std::max(longest, durationOf(a));
  return longest;
}

}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return makeAutoreleased<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence::Sequence(std::vector<FiniteTimeAction*> actions)
    : ActionInterval(totalDuration(actions)) {
  // Running end times: children of 1, 0 and 2 seconds give 1, 1 and 3.
  double end = 0;
  for (auto* a : actions) {
    actions_.emplace_back(a);
    end += a->getDuration();
    ends_.push_back(end);
  }
}

// completed_ counts the children that have ended, and currentStarted_ tells whether the one at
// that index has been started.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  currentStarted_ = false;
}

void Sequence::update(double progress) {
  const double time = progress * getDuration();
  // The first action still in progress at this time; every earlier one has ended.
  std::size_t reached = 0;
  while (reached < actions_.size() && ends_[reached] <= time + kTimeEpsilon) ++reached;
  if (reached < completed_) {  // an ease moved time backwards: replay from that action
    completed_ = reached;
    currentStarted_ = false;
  }
  Ref<Sequence> keepAlive(this);  // a callback may stop this sequence
  // One long frame may pass several children, and each still gets its start, final update and
  // stop. With ends 1, 1 and 3, going from 0.5 to 1.5 finishes the first, runs the instant second
  // and leaves the third at (1.5 - 1) / 2 = 0.25.
  while (completed_ < reached) {
    FiniteTimeAction* action = actions_[completed_];
    if (!currentStarted_) action->startWithTarget(target_);
    // Moved past the child before its code runs: if that code stops the sequence, stop() finds no
    // running child, and the child is stopped once, below.
    currentStarted_ = false;
    ++completed_;
    action->update(1.0);
    action->stop();
    if (!target_) return;  // stopped by the action itself
  }
  if (completed_ >= actions_.size()) return;
  FiniteTimeAction* action = actions_[completed_];
  if (!currentStarted_) {
    action->startWithTarget(target_);
    currentStarted_ = true;
  }
  const double start = completed_ == 0 ? 0 : ends_[completed_ - 1];
  const double length = action->getDuration();
  // A child of zero length comes this far only as the first one, when an ease takes time below
  // zero.
  action->update(length > 0 ? (time - start) / length : 1.0);
}

// Earlier children were stopped as they ended and later ones have not started, so at most the
// current one needs stopping.
void Sequence::stop() {
  if (currentStarted_ && completed_ < actions_.size()) actions_[completed_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

// Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return makeAutoreleased<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

Spawn::Spawn(std::vector<FiniteTimeAction*> actions) : ActionInterval(longestDuration(actions)) {
  for (auto* a : actions) actions_.emplace_back(a);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::update(double progress) {
  const double time = progress * getDuration();
  Ref<Spawn> keepAlive(this);
  for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
    FiniteTimeAction* action = actions_[i];
    const double length = action->getDuration();
    // At progress 0.75, children of 1 and 2 seconds see time 1.5: the first finishes and the
    // second gets 0.75.
    if (length <= 0 || time + kTimeEpsilon >= length) {
      if (finished_[i]) continue;
      // Marked before the child runs, so a stop() from its own code does not stop it a second
      // time.
      finished_[i] = true;
      action->update(1.0);
      action->stop();
    } else {
      finished_[i] = false;
      action->update(time / length);
    }
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) actions_[i]->stop();
  }
  ActionInterval::stop();
}

// Repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return makeAutoreleased<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(durationOf(action) * times), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  // With zero rounds the child is never started, and update and stop() leave it alone too.
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(double progress) {
  if (times_ == 0) return;
  const double length = inner_->getDuration();
  const double time = progress * getDuration();
  // The number of whole rounds ended by this time. For 3 rounds of 2 seconds, time 5 gives 2, and
  // the last line updates the third round with (5 - 4) / 2 = 0.5. Rounds of zero length are all
  // due at once, which also keeps length out of both divisions.
  const unsigned reached =
      length > 0 ? static_cast<unsigned>(std::min<double>(times_, (time + kTimeEpsilon) / length))
                 : times_;
  Ref<Repeat> keepAlive(this);
  while (completed_ < reached && target_) {
    inner_->update(1.0);
    inner_->stop();
    ++completed_;
    // The child is not restarted after the last round, so stop() can tell from completed_ that
    // nothing is running.
    if (completed_ < times_ && target_) inner_->startWithTarget(target_);
  }
  if (completed_ < times_ && target_) inner_->update((time - completed_ * length) / length);
}

void Repeat::stop() {
  if (completed_ < times_) inner_->stop();
  ActionInterval::stop();
}

// RepeatForever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  return makeAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
  assert(action && "null action in a repeat");
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
  Ref<RepeatForever> keepAlive(this);
  // A zero-length action repeats once a frame rather than spinning.
  const bool instant = inner_->getDuration() <= 0;
  double left = dt;
  do {
    left = inner_->step(left);
    // Stopped by the child's own code, so there is no node to restart it on.
    if (!target_) return 0;
    if (inner_->isDone()) {
      inner_->stop();
      inner_->startWithTarget(target_);
    }
  } while (left > kTimeEpsilon && !instant);
  return 0;
}

// The child is restarted as soon as it is done, so it needs stopping whenever this action does.
void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

}  // namespace engine
