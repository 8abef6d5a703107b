/*
 * Draws a texture, or a rectangle of it, as one quad. Both setTexture overloads end in
 * setTextureRect, which ties the content size to the shown rectangle.
 */
#include "engine/scene/sprite.h"

#include "engine/scene/texture.h"
#include "engine/scene/texture_cache.h"

namespace engine {

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create(const std::string& path) {
  Sprite* sprite = makeAutoreleased<Sprite>();
  sprite->setTexture(path);
  return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  Sprite* sprite = makeAutoreleased<Sprite>();
  sprite->setTexture(texture);
  return sprite;
}

bool Sprite::setTexture(const std::string& path) {
  // Recorded before loading, so the path asked for is known even when the picture is missing.
  picture_ = path;
  Texture* texture = TextureCache::instance().addImage(path);
  setTexture(texture);
  return texture != nullptr;
}

// Discards any rectangle set earlier, so choose a part of the picture after this call. picture_
// keeps its former value.
void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  if (texture) {
    setTextureRect(
        Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
  } else {
    setTextureRect(Rect());
  }
}

void Sprite::setTextureRect(const Rect& rect) {
  textureRect_ = rect;
  setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
  if (!texture_ || opacity == 0) return;
  Rect uv = textureRect_;
  // Starts at the right edge with a negative width, so sampling runs backwards: x 10 and width 30
  // become x 40 and width -30.
  if (flippedX_) uv = Rect(uv.maxX(), uv.minY(), -uv.size.width, uv.size.height);
  Color4B color = color_;
  color.a = static_cast<uint8_t>(unsigned(color.a) * opacity / 255);
  const Size size = getContentSize();
  list.addQuad(texture_.get(), nodeToWorld, Rect(0, 0, size.width, size.height), uv, color);
}

}  // namespace engine
