// Geometry: points, sizes, rectangles and 2D affine transforms in design points.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect&) const = default;

  constexpr float minX() const { return origin.x; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  constexpr Vec2 center() const { return {midX(), midY()}; }

  // Edges are inside: a point on the border counts as contained.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Rectangles that only touch at an edge intersect.
  constexpr bool intersectsRect(const Rect& r) const {
    return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
  }
};

// Affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: (this * other)(p) = this(other(p)).
  constexpr AffineTransform operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  AffineTransform inverted() const {
    float det = a * d - b * c;
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
  // Axis-aligned bounds of a transformed rectangle.
  Rect apply(const Rect& r) const;
};

}  // namespace engine
