/*
 * Carries out one-step changes in execute: calling a function, or showing, hiding, detaching or
 * placing the target. Each create returns an autoreleased object, so a caller that keeps it must
 * retain it.
 */
#include "engine/action/instant_actions.h"

#include "engine/scene/node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
  return makeAutoreleased<CallFunc>(std::move(fn));
}

void CallFunc::execute() {
  // Calling an empty std::function would throw std::bad_function_call.
  if (fn_) fn_();
}

Show* Show::create() {
  return makeAutoreleased<Show>();
}
void Show::execute() {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
  return makeAutoreleased<Hide>();
}
void Hide::execute() {
  if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
  return makeAutoreleased<RemoveSelf>();
}
void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(true);
}

Place* Place::create(Vec2 position) {
  return makeAutoreleased<Place>(position);
}
void Place::execute() {
  if (target_) target_->setPosition(position_);
}

}  // namespace engine
