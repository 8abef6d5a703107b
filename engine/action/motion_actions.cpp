/*
 * Interval actions that read the node's state in startWithTarget and turn each progress value into
 * a new state in update. MoveTo, ScaleTo, FadeTo and ProgressTo blend from the captured start to a
 * fixed end, overwriting whatever else changed that property meanwhile. MoveBy and RotateBy keep
 * track of their own contribution instead, so outside changes survive. Starting an action again
 * captures the start afresh, so a repeated MoveBy travels further each time.
 */
#include "engine/action/motion_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Progress is not clamped here: an ease that passes 1.1 overshoots the end by a tenth of the way.
float lerp(float a, float b, double t) {
  return static_cast<float>(a + (b - a) * t);
}

}  // namespace

MoveTo* MoveTo::create(double duration, Vec2 to) {
  return makeAutoreleased<MoveTo>(duration, to);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getPosition();
}

void MoveTo::update(double t) {
  if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
  return makeAutoreleased<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getPosition();
  last_ = from_;
}

// With a delta of 100 from x = 0, halfway leaves the node at 50. If something then puts it at 70,
// from_ becomes 20, and progress 0.6 gives 80.
void MoveBy::update(double t) {
  if (!target_) return;
  // Wherever something else has put the node since the last step, the move goes on from there.
  from_ = from_ + (target_->getPosition() - last_);
  target_->setPosition(lerp(from_.x, from_.x + delta_.x, t), lerp(from_.y, from_.y + delta_.y, t));
  last_ = target_->getPosition();
}

RotateBy* RotateBy::create(double duration, float degrees) {
  return makeAutoreleased<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  turned_ = 0;
}

void RotateBy::update(double t) {
  if (!target_) return;
  const float turn = lerp(0, degrees_, t);
  // Adds only the turn since the last update: for 90 degrees, going from 0.5 to 0.6 adds 54 - 45 =
  // 9.
  target_->setRotation(target_->getRotation() + (turn - turned_));
  turned_ = turn;
}

ScaleTo* ScaleTo::create(double duration, float scale) {
  return makeAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
  return makeAutoreleased<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  fromX_ = target->getScaleX();
  fromY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
  if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
  return makeAutoreleased<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(double t) {
  if (!target_) return;
  // An ease past 1 can leave the byte range, such as 280.5 for a fade from 0 to 255 at 1.1, so
  // clamp before narrowing.
  float value = std::clamp(lerp(from_, to_, t), 0.0f, 255.0f);
  target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(double duration) {
  return makeAutoreleased<FadeIn>(duration);
}
FadeOut* FadeOut::create(double duration) {
  return makeAutoreleased<FadeOut>(duration);
}

ProgressTo* ProgressTo::create(double duration, float percent) {
  return makeAutoreleased<ProgressTo>(duration, percent);
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Null for a node without a percentage; update then does nothing.
  bar_ = dynamic_cast<PercentageTarget*>(target);
  if (!bar_)
    log("ACTION: ProgressTo: target \"%s\" is not a progress bar", target->getName().c_str());
  from_ = bar_ ? bar_->getPercentage() : 0;
}

void ProgressTo::update(double t) {
  if (bar_ && target_) bar_->setPercentage(std::clamp(lerp(from_, to_, t), 0.0f, 100.0f));
}

}  // namespace engine
