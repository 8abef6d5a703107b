// ProgressTimer: a node that reveals part of a sprite's picture by a percentage (0-100), such as
// a loading bar filling from the left. ProgressTo drives it through PercentageTarget.
//
// Bar type: the midpoint (0..1 of the sprite) is where the bar grows from, and the change rate
// says how much each axis follows the percentage: (1, 0) with midpoint (0, 0.5) fills from the
// left at full height; an axis with rate 0 is always fully shown.
#pragma once

#include "engine/action/motion_actions.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

class ProgressTimer : public Node, public PercentageTarget {
 public:
  enum class Type { Bar };

  // Shows nothing until given a percentage; a null sprite gives an empty bar (logged).
  static ProgressTimer* create(Sprite* sprite);
  explicit ProgressTimer(Sprite* sprite);

  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  void setMidpoint(Vec2 midpoint);
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return rate_; }
  // Clamped to 0..100.
  void setPercentage(float percent) override;
  float getPercentage() const override { return percentage_; }
  Sprite* getSprite() const { return sprite_.get(); }
  void setSprite(Sprite* sprite);

  // The shown part, in this node's space (the sprite's content rectangle at 100 %).
  Rect getRevealedRect() const;

  void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

 private:
  Ref<Sprite> sprite_;
  Type type_ = Type::Bar;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
};

}  // namespace engine
