// DemoScreen: what the demonstration's screens share: pictures placed by name, and taps on them
// found by bounding box in a touch listener bound to the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

// Every scene change of the demonstration fades for this long.
inline constexpr double kDemoFadeSeconds = 0.5;

class DemoScreen : public engine::Layer {
 public:
  bool init() override;

 protected:
  // A picture named `name` at `position`, added to the screen.
  engine::Sprite* addPicture(const std::string& path, const std::string& name,
                             engine::Vec2 position);
  // Calls `action` when a touch that began on the node ends on it.
  void onTap(engine::Node* node, std::function<void()> action);

 private:
  struct Tappable {
    engine::Node* node;  // a child of this screen: lives as long as the screen
    std::function<void()> action;
  };
  const Tappable* tappableAt(engine::Vec2 worldPoint) const;

  std::vector<Tappable> tappables_;
  const Tappable* pressed_ = nullptr;
};
