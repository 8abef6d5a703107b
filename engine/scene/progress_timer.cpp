/*
 * Draws the part of a sprite's picture that a percentage reveals. The setters only clamp and store
 * their values; getRevealedRect turns them into a rectangle in node space, and draw maps that
 * rectangle onto the picture and adds one quad. The sprite is not drawn itself, only read for its
 * texture, rectangle, colour and opacity.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/texture.h"

namespace engine {
namespace {

Vec2 clampUnit(Vec2 v) {
  return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  return makeAutoreleased<ProgressTimer>(sprite);
}

ProgressTimer::ProgressTimer(Sprite* sprite) {
  setAnchorPoint({0.5f, 0.5f});
  if (!sprite) log("NODE: ProgressTimer: no sprite to reveal");
  setSprite(sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = clampUnit(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  rate_ = clampUnit(rate);
}

void ProgressTimer::setPercentage(float percent) {
  percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

Rect ProgressTimer::getRevealedRect() const {
  // Along each axis the shown share is 1 - rate * (1 - progress), spread around the midpoint in
  // proportion to the room on either side of it.
  const float progress = percentage_ / 100;
  // With rate (1, 0), midpoint (0, 0.5) and 25 %, share is (0.25, 1) and min is (0, 0): the left
  // quarter at full height. Midpoint x 1 would give min.x 0.75, the right quarter.
  const Vec2 share{1 - rate_.x * (1 - progress), 1 - rate_.y * (1 - progress)};
  const Vec2 min{midpoint_.x * (1 - share.x), midpoint_.y * (1 - share.y)};
  const Size size = getContentSize();
  return {min.x * size.width, min.y * size.height, share.x * size.width, share.y * size.height};
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
  if (!sprite_ || !sprite_->getTexture()) return;
  const Rect shown = getRevealedRect();
  // An empty content size also ends here, which keeps the divisions by size below from dividing by
  // zero.
  if (shown.size.width <= 0 || shown.size.height <= 0) return;
  const Size size = getContentSize();
  // The same share of the sprite's picture rectangle; picture rows run downwards.
  const Rect picture = sprite_->getTextureRect();
  const float sx = picture.size.width / size.width, sy = picture.size.height / size.height;
  // Flips y: in a node 100 high showing 0 to 25, the picture rows start 75 % of the way down.
  const Rect uv(picture.minX() + shown.minX() * sx,
                picture.minY() + (size.height - shown.maxY()) * sy, shown.size.width * sx,
                shown.size.height * sy);
  Color4B color = sprite_->getColor();
  const unsigned alpha = unsigned(color.a) * opacity / 255 * sprite_->getOpacity() / 255;
  color.a = static_cast<uint8_t>(alpha);
  list.addQuad(sprite_->getTexture(), nodeToWorld, shown, uv, color);
}

}  // namespace engine
