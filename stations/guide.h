// Guide: what the child should touch next, as a station sees it at this moment: the node to
// touch (the armed tool, the button that goes on), where a carried tool is to go, and how it is
// touched. The idle hint shows it (stations/guidance.h); tests and scripted players may read it.
// A guide without a node is a timed stretch: there is nothing to touch yet.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}  // namespace engine

// How a tool is touched: tapped, carried onto a target, carried and rubbed over it, or pressed
// and held.
enum class Gesture { Tap, Drag, Rub, Hold };

struct Guide {
  const engine::Node* touch = nullptr;
  const engine::Node* to = nullptr;  // drag and rub: the target the tool is carried to
  Gesture gesture = Gesture::Tap;
  // Nothing to touch yet, and the screen shows why on its own (the dance plays): no waiting
  // sparkle is needed.
  bool watching = false;
  // The station's own pointing hand for this step (the cake's at the oven): it gives way while
  // the idle hint shows, so that one hand points, not two.
  engine::Node* ownHand = nullptr;

  bool operator==(const Guide&) const = default;
};

// The guidance's own sounds, all in one folder, so that scripts and tests tell them apart from
// a station's step sounds by name.
namespace guideSounds {
inline constexpr const char* kFolder = "sounds/guide/";
// The nudges the idle hint says, one for each gesture.
inline constexpr const char* kTap = "sounds/guide/tapHere.mp3";
inline constexpr const char* kDrag = "sounds/guide/bringItHere.mp3";
inline constexpr const char* kRub = "sounds/guide/rubRub.mp3";
inline constexpr const char* kHold = "sounds/guide/pressAndHold.mp3";
// The gentle answer to a look-alike touched out of its turn.
inline constexpr const char* kNotThisOne = "sounds/guide/wobble.mp3";
}  // namespace guideSounds

// Whether a finger can be sent to the node: it and its ancestors shown and none scaled to 0, and
// the centre of its box on the screen (a tray still off the edge is not).
bool canGuideTo(const engine::Node* node);
// The centre of the node's bounding box, in world space (design points).
engine::Vec2 worldCentre(const engine::Node* node);
