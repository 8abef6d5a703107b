// Action: something a node does over time (see docs/actions.md for the timing rules).
//
// A node's actions advance by the frame interval once per frame. Interval actions map their
// elapsed time to a progress in [0, 1] and call update(progress); instant actions do their
// work once. step() returns the part of the frame's time the action did not use, so a sequence
// hands the remainder to its next action and timing never drifts.
#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace engine {

class Node;

class Action : public Object {
 public:
  // Called when the action starts on a node, and again each time a repeat restarts it.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by dt seconds; returns the unused part of dt once the action has finished.
  virtual double step(double dt) = 0;
  virtual bool isDone() const = 0;
  // Called when the action is removed from its node, finished or not.
  virtual void stop() { target_ = nullptr; }
  // True for what never ends on its own (a forever loop, a timeline): nothing can wait for it.
  virtual bool isForever() const { return false; }

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;  // the node owns its actions, so the target outlives them

 private:
  friend class Node;
  int tag_ = -1;
  uint64_t startPass_ = 0;  // scheduler pass the action was run in (0: between passes)
};

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  double getDuration() const { return duration_; }
  // Sets the state for the given progress in [0, 1]; eases may pass values outside it.
  virtual void update(double progress) = 0;

 protected:
  double duration_ = 0;
};

// Tolerance for comparing accumulated frame times with durations.
inline constexpr double kTimeEpsilon = 1e-6;

class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  double getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(double duration) { duration_ = duration < 0 ? 0 : duration; }

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  void update(double progress) override;

 protected:
  // The action's one-time work.
  virtual void execute() = 0;

 private:
  bool done_ = false;
};

}  // namespace engine
