// Interval actions that change a node: move, turn, scale, fade, and drive a progress bar.
#pragma once

#include <cstdint>

#include "engine/action/action.h"
#include "engine/core/geometry.h"

namespace engine {

// Ends at the same absolute position wherever the target starts.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(double duration, Vec2 to);
  MoveTo(double duration, Vec2 to) : ActionInterval(duration), to_(to) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  Vec2 to_;
  Vec2 from_;
};

// Relative: a node put elsewhere while the move runs carries on from there (a bobbing hint hand
// placed at its target bobs there).
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(double duration, Vec2 delta);
  MoveBy(double duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  Vec2 delta_;
  Vec2 from_;
  Vec2 last_;  // where this move left the node
};

// Relative, like MoveBy: turns the node by `degrees` (clockwise) on top of whatever else turns
// it meanwhile, so a wobble that goes there and back leaves a node's own rotation as it was.
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(double duration, float degrees);
  RotateBy(double duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  float degrees_;
  float turned_ = 0;  // how far this action has turned the node so far
};

// Interpolates the two axes independently; the create with a single factor uses it for both.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(double duration, float scale);
  static ScaleTo* create(double duration, float scaleX, float scaleY);
  ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  float toX_, toY_;
  float fromX_ = 1, fromY_ = 1;
};

// Starts from the target's current opacity; the 255 in from_ is replaced at each start. FadeIn and
// FadeOut only fix the end value.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(double duration, uint8_t opacity);
  FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  uint8_t to_;
  uint8_t from_ = 255;
};

// Fade to full opacity.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(double duration);
  // Opacity is not set to 0 first, so a node already at 255 shows no change.
  explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// Fade to transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(double duration);
  explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Something with a percentage that ProgressTo can drive (the progress bar).
class PercentageTarget {
 public:
  // A separate interface, so this header needs no knowledge of the progress bar class.
  virtual ~PercentageTarget() = default;
  virtual float getPercentage() const = 0;
  virtual void setPercentage(float percent) = 0;
};

// Drives a progress bar from its current percentage to the given one (0-100).
class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(double duration, float percent);
  ProgressTo(double duration, float percent) : ActionInterval(duration), to_(percent) {}
  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  // Stored unchecked; update clamps the interpolated value to 0-100 instead.
  float to_;
  float from_ = 0;
  // Not retained: it points into the target itself, and is null when the target has no percentage.
  PercentageTarget* bar_ = nullptr;
};

}  // namespace engine
