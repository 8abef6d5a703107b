// Ease curves at fixed points, an eased move, and an eased forever loop over a sequence.
#include "engine/action/ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/composite_actions.h"
#include "engine/action/motion_actions.h"
#include "engine_fixture.h"

namespace engine {
namespace {

struct EaseCase {
  EaseKind kind;
  const char* name;
  double at[5];  // progress at 0, 0.25, 0.5, 0.75, 1
};

const EaseCase kEases[] = {
    {EaseKind::Linear, "linear", {0, 0.25, 0.5, 0.75, 1}},
    {EaseKind::SineInOut, "sine in-out", {0, 0.1464466, 0.5, 0.8535534, 1}},
    {EaseKind::CubicIn, "cubic in", {0, 0.015625, 0.125, 0.421875, 1}},
    {EaseKind::CubicOut, "cubic out", {0, 0.578125, 0.875, 0.984375, 1}},
    {EaseKind::CubicInOut, "cubic in-out", {0, 0.0625, 0.5, 0.9375, 1}},
    {EaseKind::BackInOut, "back in-out", {0, -0.0996818, 0.5, 1.0996818, 1}},
    {EaseKind::BounceInOut, "bounce in-out", {0, 0.1171875, 0.5, 0.8828125, 1}},
    {EaseKind::ExponentialInOut, "exponential in-out", {0, 0.015625, 0.5, 0.984375, 1}},
};

TEST(EaseTest, ProgressAtQuarterPoints) {
  for (const EaseCase& c : kEases) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(easeProgress(c.kind, i * 0.25), c.at[i], 1e-6) << c.name << " at " << i * 0.25;
    }
  }
}

TEST(EaseTest, BackInOutOvershootsBothEnds) {
  EXPECT_LT(easeProgress(EaseKind::BackInOut, 0.1), 0);
  EXPECT_GT(easeProgress(EaseKind::BackInOut, 0.9), 1);
}

class EasedActionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node_ = Node::create();
    runScene()->addChild(node_);
  }
  Node* node_ = nullptr;
};

TEST_F(EasedActionTest, EasedMoveFollowsTheCurveAndEndsExactly) {
  node_->runAction(EaseAction::create(EaseKind::CubicIn, MoveTo::create(1, {100, 0})));
  runFrames(15);
  EXPECT_NEAR(node_->getPositionX(), 12.5, 1e-3);
  runFrames(15);
  EXPECT_EQ(node_->getPositionX(), 100);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(EasedActionTest, OvershootingEaseLeavesTheRangeMidWay) {
  node_->runAction(EaseAction::create(EaseKind::BackInOut, MoveTo::create(1, {100, 0})));
  runFrames(3);  // 0.1 s
  EXPECT_LT(node_->getPositionX(), 0);
  runFrames(24);  // 0.9 s
  EXPECT_GT(node_->getPositionX(), 100);
  runFrames(3);
  EXPECT_EQ(node_->getPositionX(), 100);
}

TEST_F(EasedActionTest, EasedSequenceOvershootsAtItsStartButNotPastItsEnd) {
  node_->runAction(
      EaseAction::create(EaseKind::BackInOut, Sequence::create({MoveTo::create(1, {100, 0})})));
  runFrames(3);  // 0.1 s: eased time is negative, the first step moves backwards
  EXPECT_LT(node_->getPositionX(), 0);
  runFrames(24);  // 0.9 s: eased time is past the end, which shows as the end state
  EXPECT_EQ(node_->getPositionX(), 100);
}

TEST_F(EasedActionTest, EaseThatRewindsAcrossAStepRestartsItFromTheCurrentState) {
  // Bounce-in moves the eased time back and forth over the first 12.5 %, across the end of the
  // 0.1 s grow: once grown, the node stays grown.
  node_->runAction(EaseAction::create(
      EaseKind::BounceInOut, Sequence::create({ScaleTo::create(0.1, 2), DelayTime::create(1.9)})));
  bool grown = false;
  for (int frame = 1; frame <= 30; ++frame) {
    runFrames(1);
    if (grown) {
      ASSERT_FLOAT_EQ(node_->getScale(), 2) << "frame " << frame;
    }
    grown = grown || node_->getScale() == 2;
  }
  EXPECT_TRUE(grown);
}

// Scale of a wait 0.5 / grow to 1.5 over 0.5 / wait 0.5 / shrink to 1 over 0.5 loop at the
// sequence time reached by the eased time.
double loopScaleAt(double sequenceTime) {
  if (sequenceTime <= 0.5) return 1;
  if (sequenceTime <= 1) return 1 + (sequenceTime - 0.5);
  if (sequenceTime <= 1.5) return 1.5;
  return 1.5 - (sequenceTime - 1.5);
}

TEST_F(EasedActionTest, BounceEasedForeverLoopOverASequence) {
  node_->runAction(RepeatForever::create(EaseAction::create(
      EaseKind::BounceInOut, Sequence::create({DelayTime::create(0.5), ScaleTo::create(0.5, 1.5),
                                               DelayTime::create(0.5), ScaleTo::create(0.5, 1)}))));
  for (int frame = 1; frame <= 3 * 60; ++frame) {
    runFrames(1);
    const double loopTime = std::fmod(frame / 30.0, 2.0);
    const double expected =
        frame % 60 == 0 ? 1.0 : loopScaleAt(2 * easeProgress(EaseKind::BounceInOut, loopTime / 2));
    ASSERT_NEAR(node_->getScale(), expected, 2e-3) << "frame " << frame;
  }
}

}  // namespace
}  // namespace engine
