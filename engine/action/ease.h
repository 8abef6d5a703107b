// Eases: reshape an interval action's progress curve.
#pragma once

#include "engine/action/action.h"

namespace engine {

enum class EaseKind {
  Linear,
  SineInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  BackInOut,
  BounceInOut,
  ExponentialInOut,
};

// The eased progress for t in [0, 1]; back eases leave [0, 1] on purpose.
double easeProgress(EaseKind kind, double t);

class EaseAction : public ActionInterval {
 public:
  static EaseAction* create(EaseKind kind, ActionInterval* inner);
  EaseAction(EaseKind kind, ActionInterval* inner);
  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  EaseKind kind_;
  Ref<ActionInterval> inner_;
};

}  // namespace engine
