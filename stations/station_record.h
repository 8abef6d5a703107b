// StationRecord: the facts of one station, kept in the station's own source: its number, its
// scene factory, its files, its button row, its exit-menu z-order, the value home writes to
// "HandPointerPosition", whether its scene has a physics world, the station after it, how next
// and home leave, and how the shared touch plumbing treats its touches.
// The table of stations (station_registry.cpp) gathers the records; the frame is handed its own.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class Scene;
}  // namespace engine

struct ParticleSlot {
  const char* file;
  engine::Vec2 position;
  int z;
};

// What the frame's button-row part builds, as data. Positions are design points; the sprite
// buttons sit at z-order 1, the particle systems are placed and stopped at once (index order is
// the order the station's steps refer to them by).
struct ButtonRow {
  engine::Vec2 home;
  engine::Vec2 next;
  std::optional<engine::Vec2> camera;  // only the stations that take a photo
  engine::Vec2 sound;
  std::vector<ParticleSlot> particles;
};

using StationSceneFactory = engine::Scene* (*)();

struct StationRecord {
  int number;
  StationSceneFactory createScene;
  const char* sceneFile;
  const char* girlFile = nullptr;  // null: the station has no girl
  int girlTimelines = 0;
  std::optional<ButtonRow> buttons;  // none: the station builds its buttons itself
  std::optional<int> exitMenuZ;      // none: the station has no exit menu
  int homePointer = 0;               // written to "HandPointerPosition" by home
  bool physics = true;               // a physics scene with an edge box
  int next = 0;                      // the station its next button leads to; 0: none
  // Next leaves as home does (the layer's actions stopped, the selection sound), only without
  // writing the pointer.
  bool nextAsHome = false;
  // Started by home and next as they leave (a station with its own track gives the game's back).
  const char* leavingMusic = nullptr;
  // Which of the row's particle systems follows the finger; none: no touch trail.
  std::optional<std::size_t> trail;
  // A touch that home or next answered goes no further; false: the tools are tested for it too.
  bool frameButtonsEndTouch = true;
};
