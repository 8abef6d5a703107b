/*
 * Bends the progress of a wrapped interval action along a curve. EaseAction takes its duration
 * from the inner action, starts and stops it together with itself, and on each update passes it
 * the output of easeProgress. The inner action is driven by that remapped progress, not by time of
 * its own.
 */
#include "engine/action/ease.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Four parabolas that meet at 1. At t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second
// starts from 0.25 + 0.75 = 1.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

}  // namespace

double easeProgress(EaseKind kind, double t) {
  switch (kind) {
    case EaseKind::Linear:
      return t;
    case EaseKind::SineInOut:
      return -0.5 * (std::cos(std::numbers::pi * t) - 1);
    case EaseKind::CubicIn:
      return t * t * t;
    case EaseKind::CubicOut: {
      double u = t - 1;
      return u * u * u + 1;
    }
    case EaseKind::CubicInOut: {
      double u = t * 2;
      if (u < 1) return 0.5 * u * u * u;
      u -= 2;
      return 0.5 * (u * u * u + 2);
    }
    case EaseKind::BackInOut: {
      const double overshoot = 1.70158 * 1.525;
      double u = t * 2;
      // Dips below 0 early on: t = 0.25 gives about -0.1, so the inner action must accept progress
      // outside [0, 1].
      if (u < 1) return (u * u * ((overshoot + 1) * u - overshoot)) / 2;
      u -= 2;
      return (u * u * ((overshoot + 1) * u + overshoot)) / 2 + 1;
    }
    case EaseKind::BounceInOut:
      if (t < 0.5) return (1 - bounceOut(1 - t * 2)) * 0.5;
      return bounceOut(t * 2 - 1) * 0.5 + 0.5;
    case EaseKind::ExponentialInOut:
      // The ends are set exactly, since the power formula would give about 0.0005 at t = 0.
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      if (t < 0.5) return 0.5 * std::pow(2, 10 * (t * 2 - 1));
      return 0.5 * (-std::pow(2, -10 * (t * 2 - 1)) + 2);
  }
  return t;
}

EaseAction* EaseAction::create(EaseKind kind, ActionInterval* inner) {
  return makeAutoreleased<EaseAction>(kind, inner);
}

namespace {

// Checked before the initialiser list reads the duration.
const ActionInterval* checkedInner(const ActionInterval* inner) {
  assert(inner && "null action in an ease");
  return inner;
}

}  // namespace

EaseAction::EaseAction(EaseKind kind, ActionInterval* inner)
    : ActionInterval(checkedInner(inner)->getDuration()), kind_(kind), inner_(inner) {}

void EaseAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::update(double progress) {
  // The end bypasses the curve, so rounding cannot leave the inner action short of 1.
  inner_->update(progress >= 1.0 ? 1.0 : easeProgress(kind_, progress));
}

void EaseAction::stop() {
  inner_->stop();
  ActionInterval::stop();
}

}  // namespace engine
