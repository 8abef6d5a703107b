/*
 * Pins down how much of a sprite a bar-type timer reveals, first as a rectangle in the timer's own
 * space and then as the quad it adds to a draw list. The fixture writes a 200 x 20 picture before
 * each test, and the expected rectangles and texture coordinates are derived from that size. Most
 * checks need no running scene: a timer is built, visited directly and its vertices read. The
 * action test is the exception, since progress over time needs a scene and stepped frames.
 */
#include <gtest/gtest.h>

#include "engine/action/motion_actions.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "widget_fixture.h"

namespace engine {
namespace {

class ProgressTimerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    writePicture("bar.png", 200, 20);
  }

  static ProgressTimer* bar(Vec2 midpoint, Vec2 rate, float percent) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("bar.png"));
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(percent);
    return timer;
  }

  // Visits with the identity transform and full opacity, so vertex positions come out in the
  // coordinates that setPosition uses, with no scene or renderer involved.
  static DrawList drawn(ProgressTimer* timer) {
    DrawList list;
    timer->visit(list, AffineTransform::identity(), 255);
    return list;
  }
};

TEST_F(ProgressTimerTest, RevealsThePartSetByMidpointRateAndPercentage) {
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Rect shown;  // in the bar's space, 200 x 20
  };
  // On each axis the shown share is 1 - rate + rate * percent, and the midpoint splits what is
  // hidden. Midpoint 1 at 25% shows 50 of 200 and puts the hidden 150 on the left, giving x = 150.
  // An axis with rate 0 stays whole.
  const Case cases[] = {
      {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 20}},         // fills from the left
      {{0, 0.5f}, {1, 0}, 50, {0, 0, 100, 20}},      //
      {{0, 0.5f}, {1, 0}, 100, {0, 0, 200, 20}},     //
      {{1, 0.5f}, {1, 0}, 25, {150, 0, 50, 20}},     // from the right
      {{0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 20}},  // from the middle outwards
      {{0.5f, 0}, {0, 1}, 50, {0, 0, 200, 10}},      // from the bottom
      {{0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},  // both axes
      {{0, 0.5f}, {0.5f, 0}, 0, {0, 0, 100, 20}},    // half the rate: starts half shown
      {{0, 0}, {1, 0}, 150, {0, 0, 200, 20}},        // percentage clamps
  };
  for (const Case& c : cases) {
    ProgressTimer* timer = bar(c.midpoint, c.rate, c.percent);
    EXPECT_EQ(timer->getRevealedRect(), c.shown)
        << "midpoint (" << c.midpoint.x << ", " << c.midpoint.y << ") rate (" << c.rate.x << ", "
        << c.rate.y << ") " << c.percent << "%";
  }
}

TEST_F(ProgressTimerTest, DrawsOnlyTheRevealedPartOfThePicture) {
  ProgressTimer* timer = bar({0, 0.5f}, {1, 0}, 50);
  timer->setPosition(480, 102);  // anchor in the middle: the bar spans 380..580
  DrawList list = drawn(timer);
  ASSERT_EQ(list.vertices().size(), 4u);
  // Vertex 0 is the lower left corner and vertex 2 the one opposite. Half of 380..580 ends at 480,
  // and the texture is cut at 0.5 as well, so the picture is cropped and not squeezed.
  EXPECT_EQ(list.vertices()[0].position, Vec2(380, 92));
  EXPECT_EQ(list.vertices()[2].position, Vec2(480, 112));
  EXPECT_FLOAT_EQ(list.vertices()[0].uv.x, 0);
  EXPECT_FLOAT_EQ(list.vertices()[2].uv.x, 0.5f);

  // At 0% no vertices are expected at all, rather than a quad of zero width.
  timer->setPercentage(0);
  EXPECT_TRUE(drawn(timer).vertices().empty());
}

TEST_F(ProgressTimerTest, RevealsWithinTheSpritesPictureRectangle) {
  Sprite* sprite = Sprite::create("bar.png");
  sprite->setTextureRect(Rect(40, 0, 100, 10));  // pixels 40..140 of the 200-wide picture
  ProgressTimer* timer = ProgressTimer::create(sprite);
  timer->setMidpoint({0, 0});
  // Both axes change from the lower left corner, so 50% leaves 50 x 5 of the 100 x 10 rectangle.
  timer->setBarChangeRate({1, 1});
  timer->setPercentage(50);
  EXPECT_EQ(timer->getContentSize(), Size(100, 10));
  DrawList list = drawn(timer);
  ASSERT_EQ(list.vertices().size(), 4u);
  // The lower-left quarter: pixels 40..90 across, rows 5..10 (rows run downwards).
  EXPECT_FLOAT_EQ(list.vertices()[0].uv.x, 40.0f / 200);
  EXPECT_FLOAT_EQ(list.vertices()[2].uv.x, 90.0f / 200);
  EXPECT_FLOAT_EQ(list.vertices()[0].uv.y, 10.0f / 20);
  EXPECT_FLOAT_EQ(list.vertices()[2].uv.y, 5.0f / 20);
}

TEST_F(ProgressTimerTest, ProgressToFillsTheBarOnTheVirtualClock) {
  Scene* scene = runScene();
  ProgressTimer* timer = bar({0, 0.5f}, {1, 0}, 0);
  scene->addChild(timer);
  timer->runAction(ProgressTo::create(1, 100));
  // The action lasts one second, and 15 frames bring it to half, so a frame advances the clock by
  // 1/30 s.
  runFrames(15);
  EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
  runFrames(15);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
  EXPECT_EQ(timer->getRevealedRect(), Rect(0, 0, 200, 20));
}

TEST_F(ProgressTimerTest, WithoutASpriteDrawsNothing) {
  ProgressTimer* timer = ProgressTimer::create(nullptr);
  timer->setPercentage(100);
  EXPECT_TRUE(drawn(timer).vertices().empty());
}

}  // namespace
}  // namespace engine
