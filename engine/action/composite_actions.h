// Composite actions: wait, sequence, spawn, repeat n times, repeat forever.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/action.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(double seconds);
  explicit DelayTime(double seconds) : ActionInterval(seconds) {}
  void update(double) override {}
};

// Runs its actions one after the other; an instant action runs as soon as time reaches it.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  explicit Sequence(std::vector<FiniteTimeAction*> actions);
  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  std::vector<Ref<FiniteTimeAction>> actions_;
  std::vector<double> ends_;     // end time of each action
  std::size_t completed_ = 0;    // actions run to their end
  bool currentStarted_ = false;  // whether actions_[completed_] has been started
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  explicit Spawn(std::vector<FiniteTimeAction*> actions);
  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  std::vector<Ref<FiniteTimeAction>> actions_;
  std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  Repeat(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  Ref<FiniteTimeAction> inner_;
  unsigned times_;
  unsigned completed_ = 0;
};

// Restarts its action each time it finishes, until stopped.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  explicit RepeatForever(FiniteTimeAction* action);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return false; }
  bool isForever() const override { return true; }
  void stop() override;

 private:
  Ref<FiniteTimeAction> inner_;
};

}  // namespace engine
