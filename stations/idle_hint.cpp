#include "stations/idle_hint.h"

#include <algorithm>
#include <functional>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// The fingertip of the 80 x 100 picture, as an anchor: (19, 6) from its top left.
constexpr Vec2 kFingertip{19.0f / 80, 1 - 6.0f / 100};
// Where on a node the fingertip rests: this part of its height below its centre, at most so far.
constexpr float kBelowCentre = 0.25f;
constexpr float kMostBelowCentre = 20;
// It glides in from below and to the right of the node, where a hand comes from.
constexpr Vec2 kFromBeside{60, -60};
constexpr double kFadeIn = 0.25;
// A tap: the finger lifts off and comes back down.
constexpr float kTapLift = 12;
constexpr double kTapHalf = 0.25;
constexpr double kTapPause = 0.4;
// A press held: the hand pushes in (a little smaller) and stays.
constexpr float kPressedScale = 0.88f;
constexpr double kPress = 0.2;
constexpr double kHeld = 0.9;
constexpr double kHoldPause = 0.5;
// A carried tool: the hand fades at the target and comes back at the tool.
constexpr double kBackFade = 0.2;
// A rub: left and right over the target.
constexpr float kRubReach = 12;

const char* nudgeFor(Gesture gesture) {
  switch (gesture) {
    case Gesture::Tap:
      return guideSounds::kTap;
    case Gesture::Drag:
      return guideSounds::kDrag;
    case Gesture::Rub:
      return guideSounds::kRub;
    case Gesture::Hold:
      return guideSounds::kHold;
  }
  return guideSounds::kTap;
}

FiniteTimeAction* tapping() {
  return Sequence::create(
      {EaseAction::create(EaseKind::SineInOut, MoveBy::create(kTapHalf, {0, -kTapLift})),
       EaseAction::create(EaseKind::SineInOut, MoveBy::create(kTapHalf, {0, kTapLift})),
       DelayTime::create(kTapPause)});
}

FiniteTimeAction* holding() {
  return Sequence::create({ScaleTo::create(kPress, kPressedScale), DelayTime::create(kHeld),
                           ScaleTo::create(kPress, 1.0f), DelayTime::create(kHoldPause)});
}

FiniteTimeAction* rubbing() {
  const double leg = kHintAtTarget / 4;
  return Sequence::create(
      {MoveBy::create(leg, {kRubReach, 0}), MoveBy::create(leg, {-2 * kRubReach, 0}),
       MoveBy::create(leg, {2 * kRubReach, 0}), MoveBy::create(leg, {-kRubReach, 0})});
}

// From the tool to the target and back, the hand shown at the tool again each round.
FiniteTimeAction* carrying(Vec2 from, Vec2 to, bool rub) {
  FiniteTimeAction* atTarget = rub ? rubbing() : DelayTime::create(kHintAtTarget);
  return Sequence::create({DelayTime::create(kHintRest),
                           EaseAction::create(EaseKind::SineInOut, MoveTo::create(kHintCarry, to)),
                           atTarget, FadeOut::create(kBackFade), Place::create(from),
                           FadeIn::create(kBackFade)});
}

}  // namespace

void IdleHint::build(Node* layer, int z) {
  layer_ = layer;
  hand_ = Sprite::create(kPicture);
  hand_->setName(kName);
  hand_->setAnchorPoint(kFingertip);
  hand_->setVisible(false);
  layer->addChild(hand_, z);
}

Vec2 IdleHint::pointFor(const Node* node) const {
  // The fingertip rests on the lower part of the node, so the hand below it leaves the node
  // itself in sight.
  const Rect box = node->getBoundingBox();
  const float below = std::min(box.size.height * kBelowCentre, kMostBelowCentre);
  const Vec2 inParent = box.center() - Vec2(0, below);
  const Node* parent = node->getParent();
  return layer_->convertToNodeSpace(parent ? parent->convertToWorldSpace(inParent) : inParent);
}

void IdleHint::show(const Guide& guide) {
  if (!hand_ || !guide.touch) return;
  const Vec2 at = pointFor(guide.touch);
  const bool carried = (guide.gesture == Gesture::Drag || guide.gesture == Gesture::Rub) &&
                       guide.to && canGuideTo(guide.to);
  const Vec2 to = carried ? pointFor(guide.to) : at;
  const Gesture gesture = guide.gesture;

  hand_->stopAllActions();
  hand_->setPosition(at + kFromBeside);
  hand_->setScale(1);
  hand_->setOpacity(0);
  hand_->setVisible(true);
  shown_ = true;
  // The gesture loops once the hand has arrived; it is made afresh there, on the hand itself.
  std::function<FiniteTimeAction*()> loop = [gesture, carried, at, to]() -> FiniteTimeAction* {
    if (carried) return carrying(at, to, gesture == Gesture::Rub);
    return gesture == Gesture::Hold ? holding() : tapping();
  };
  WeakRef<Sprite> hand(hand_);
  hand_->runAction(Sequence::create(
      {Spawn::create({EaseAction::create(EaseKind::CubicOut, MoveTo::create(kHintGlideIn, at)),
                      FadeIn::create(kFadeIn)}),
       CallFunc::create([hand, loop] {
         if (Sprite* h = hand.get()) h->runAction(RepeatForever::create(loop()));
       })}));
  AudioEngine::shared().playEffect(nudgeFor(gesture), false, 1.0f, 0.0f, 1.0f);
}

void IdleHint::hide() {
  if (!hand_ || !shown_) return;
  shown_ = false;
  hand_->stopAllActions();
  hand_->setVisible(false);
}
