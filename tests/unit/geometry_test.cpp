// Rectangles (edges inside, touching rectangles intersect) and affine transforms.
#include "engine/core/geometry.h"

#include <gtest/gtest.h>

#include "engine/scene/view.h"

namespace engine {
namespace {

// Checks the plane geometry that drawing and input rest on: rectangle tests with inclusive edges,
// composing and inverting affine transforms, and the view's mapping between window pixels and
// design units. Most cases are tables of inputs with results worked out by hand. Points that went
// through a transform or the view are mostly compared here, one coordinate at a time with a
// tolerance of 1e-4, because float arithmetic rounds.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(RectTest, ContainsPointWithEdgesInside) {
  const Rect r(10, 20, 30, 40);
  struct Case {
    Vec2 point;
    bool inside;
  };
  // The rectangle spans x 10 to 40 and y 20 to 60, and both ends count as inside.
  const Case cases[] = {
      {{10, 20}, true},    {{40, 60}, true},     {{25, 40}, true},     {{10, 60}, true},
      {{9.9f, 30}, false}, {{40.1f, 30}, false}, {{20, 19.9f}, false}, {{20, 60.1f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
  EXPECT_TRUE(Rect().containsPoint({0, 0}));  // an empty rectangle holds its origin only
  EXPECT_FALSE(Rect().containsPoint({0.1f, 0}));
}

TEST(RectTest, IntersectsOverlappingAndTouchingButNotApart) {
  const Rect r(0, 0, 10, 10);
  struct Case {
    Rect other;
    bool intersects;
  };
  // The second row only touches the edge or corner at 10; in the third, a rectangle from y -5.1
  // with height 5 ends at -0.1 and misses.
  const Case cases[] = {
      {{5, 5, 10, 10}, true},    {{2, 2, 1, 1}, true},      {{-5, -5, 20, 20}, true},
      {{10, 0, 5, 5}, true},     {{0, 10, 5, 5}, true},     {{10, 10, 1, 1}, true},
      {{10.1f, 0, 5, 5}, false}, {{0, -5.1f, 5, 5}, false}, {{-3, 11, 20, 2}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.intersectsRect(c.other), c.intersects)
        << c.other.origin.x << "," << c.other.origin.y;
    EXPECT_EQ(c.other.intersectsRect(r), c.intersects) << "symmetric";
  }
}

TEST(AffineTransformTest, ComposesRightToLeft) {
  const AffineTransform move = AffineTransform::translation(10, 0);
  const AffineTransform scale{2, 0, 0, 3, 0, 0};
  // (move * scale)(p) scales first, then moves.
  expectNear((move * scale).apply(Vec2{1, 1}), {12, 3});
  // Here (1, 1) moves to (11, 1) first and is then scaled to (22, 3).
  expectNear((scale * move).apply(Vec2{1, 1}), {22, 3});
}

TEST(AffineTransformTest, InverseUndoesATransform) {
  // The fields are a, b, c, d, tx, ty with x' = a*x + c*y + tx and y' = b*x + d*y + ty, so (1, 2)
  // goes to (11, -9).
  const AffineTransform rotateScaleMove{0, -2, 3, 0, 5, -7};  // 90 degrees, scales 2 and 3
  const AffineTransform inverse = rotateScaleMove.inverted();
  for (Vec2 p : {Vec2{0, 0}, Vec2{1, 2}, Vec2{-40, 13.5f}}) {
    expectNear(inverse.apply(rotateScaleMove.apply(p)), p);
    expectNear(rotateScaleMove.apply(inverse.apply(p)), p);
  }
  const AffineTransform product = rotateScaleMove * inverse;
  EXPECT_NEAR(product.a, 1, 1e-6f);
  EXPECT_NEAR(product.d, 1, 1e-6f);
  EXPECT_NEAR(product.tx, 0, 1e-5f);
}

TEST(AffineTransformTest, SingularTransformInvertsToIdentity) {
  // The determinant is 0, so no inverse exists; the identity returned instead leaves the point
  // unchanged.
  const AffineTransform flat{0, 0, 0, 0, 4, 4};
  EXPECT_EQ(flat.inverted().apply(Vec2{3, 5}), (Vec2{3, 5}));
}

TEST(AffineTransformTest, RectangleBoundsOfARotatedRectangle) {
  const AffineTransform quarterTurn{0, 1, -1, 0, 0, 0};  // counter-clockwise 90 degrees
  // The far corner (4, 2) lands on (-2, 4), so width and height swap and the box lies left of the
  // origin.
  const Rect bounds = quarterTurn.apply(Rect(0, 0, 4, 2));
  EXPECT_FLOAT_EQ(bounds.minX(), -2);
  EXPECT_FLOAT_EQ(bounds.maxX(), 0);
  EXPECT_FLOAT_EQ(bounds.minY(), 0);
  EXPECT_FLOAT_EQ(bounds.maxY(), 4);
}

TEST(ViewTest, StretchesTheDesignAreaOverTheWindowWithYFlipped) {
  struct Case {
    Size frame;
    Vec2 pixel;
    Vec2 design;
  };
  // Each axis has its own scale: in a 480 x 1280 window x doubles and y halves, so pixel (120,
  // 1280) is design (240, 0).
  const Case cases[] = {
      {{960, 640}, {0, 0}, {0, 640}},         {{960, 640}, {960, 640}, {960, 0}},
      {{1920, 1280}, {480, 320}, {240, 480}}, {{960, 320}, {480, 160}, {480, 320}},
      {{480, 1280}, {120, 1280}, {240, 0}},
  };
  for (const Case& c : cases) {
    View view("test");
    view.setFrameSize(c.frame.width, c.frame.height);
    expectNear(view.windowToDesign(c.pixel), c.design);
    expectNear(view.designToWindow(c.design), c.pixel);
  }
}

}  // namespace
}  // namespace engine
