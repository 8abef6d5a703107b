// View: maps the design area (points, origin bottom left) onto the window (pixels, origin top
// left). The only policy is stretch-to-fill: both axes scale independently, no borders.
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace engine {

// The one policy: the design area fills the screen exactly, axes scaled independently.
enum class ResolutionPolicy { ExactFit };

// Rendering-surface request of the application (bits per channel and buffer).
struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class View {
 public:
  explicit View(std::string name) : name_(std::move(name)) {}

  const std::string& getName() const { return name_; }
  void setDesignResolutionSize(float width, float height,
                               ResolutionPolicy /*policy*/ = ResolutionPolicy::ExactFit) {
    design_ = {width, height};
  }
  static void setContextAttributes(ContextAttributes attributes) { attributes_ = attributes; }
  static ContextAttributes getContextAttributes() { return attributes_; }
  Size getDesignResolutionSize() const { return design_; }
  // The window (or off-screen surface) size in pixels, set by the host.
  void setFrameSize(float width, float height) { frame_ = {width, height}; }
  Size getFrameSize() const { return frame_; }
  Size getVisibleSize() const { return design_; }
  float getScaleX() const { return frame_.width / design_.width; }
  // Pixels per design point vertically.
  float getScaleY() const { return frame_.height / design_.height; }

  Vec2 windowToDesign(Vec2 pixel) const {
    return {pixel.x / getScaleX(), design_.height - pixel.y / getScaleY()};
  }
  Vec2 designToWindow(Vec2 point) const {
    return {point.x * getScaleX(), (design_.height - point.y) * getScaleY()};
  }

 private:
  static inline ContextAttributes attributes_;
  std::string name_;
  Size design_{960, 640};
  Size frame_{960, 640};
};

}  // namespace engine
