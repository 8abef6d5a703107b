/*
 * Keeps the clock of interval actions and the run-once rule of instant ones.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

double ActionInterval::step(double dt) {
  elapsed_ += dt;
  // A zero duration ends here on its first step, before the division below.
  if (elapsed_ + kTimeEpsilon >= duration_) {
    update(1.0);
    done_ = true;
    // With a duration of 1, 0.9 elapsed and a dt of 0.25, this hands on 0.15.
    return std::max(0.0, elapsed_ - duration_);
  }
  update(elapsed_ / duration_);
  return 0;
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

double ActionInstant::step(double dt) {
  update(1.0);
  return dt;
}

void ActionInstant::update(double /*progress*/) {
  if (done_) return;
  done_ = true;
  execute();
}

}  // namespace engine
