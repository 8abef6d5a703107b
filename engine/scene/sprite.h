// Sprite: a node that shows a picture (or a rectangle of it). Its content size is the size of
// the picture's shown rectangle; a missing picture gives an empty placeholder of size 0.
#pragma once

#include <string>

#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

class Sprite : public Node {
 public:
  static Sprite* create(const std::string& path);
  static Sprite* createWithTexture(Texture* texture);
  Sprite();

  // Shows another picture; the content size follows it. False (and logged) when missing.
  bool setTexture(const std::string& path);
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  // The picture path as asked for, or empty.
  const std::string& getPicturePath() const { return picture_; }

  // The shown part of the picture, in picture pixels with the origin at the top left.
  void setTextureRect(const Rect& rect);
  Rect getTextureRect() const { return textureRect_; }

  void setColor(Color4B color) { color_ = color; }
  Color4B getColor() const { return color_; }
  void setFlippedX(bool flipped) { flippedX_ = flipped; }

  void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

 private:
  Ref<Texture> texture_;
  std::string picture_;
  Rect textureRect_;
  Color4B color_;
  bool flippedX_ = false;
};

}  // namespace engine
