// Scene description: the parsed, immutable content of one scene document (see
// docs/scene-format.md). Parsed once per file and shared by every node tree and timeline built
// from it; nothing here refers to live nodes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/ease.h"
#include "engine/core/geometry.h"

namespace engine {

enum class NodeKind { Node, Sprite, Particle, Button, Progress };

struct NodeDescription {
  NodeKind kind = NodeKind::Node;
  std::string name;
  int tag = -1;
  Vec2 position;
  Vec2 anchor;
  std::optional<Size> size;  // absent: the type's own (a picture's size, or zero)
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  bool visible = true;
  uint8_t opacity = 255;
  int localZ = 0;
  float globalZ = 0;

  // Sprite and progress bar: the picture; button: the normal picture.
  std::string picture;
  std::optional<Rect> textureRect;  // sprite only
  std::string particleFile;         // particle system only
  std::string pressedPicture;       // button only
  std::string disabledPicture;      // button only
  bool enabled = true;              // button only
  Vec2 midpoint{0, 0.5f};           // progress bar only
  Vec2 barChangeRate{1, 0};         // progress bar only
  float percentage = 100;           // progress bar only

  std::vector<NodeDescription> children;
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Picture, ZOrder };

struct Keyframe {
  int frame = 0;
  // Position and scale use both; rotation, opacity, visible (0 or 1) and z use x alone.
  Vec2 value;
  std::string picture;  // picture tracks only
  // How the value moves on to the next key: held (step) or eased (Linear is a plain tween).
  bool step = false;
  EaseKind ease = EaseKind::Linear;
};

struct Track {
  std::string target;  // name path below the timeline's node; empty: that node itself
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keys;  // at least one, ascending frames, no frame twice
};

struct AnimationRange {
  int start = 0;
  int end = 0;  // inclusive
};

struct TimelineDescription {
  double frameRate = 60;
  int length = 0;  // the last frame
  std::map<std::string, AnimationRange> animations;
  std::vector<Track> tracks;
};

struct SceneDescription {
  NodeDescription root;
  std::shared_ptr<const TimelineDescription> timeline;  // never null once parsed
};

}  // namespace engine
