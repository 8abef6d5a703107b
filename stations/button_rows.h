// Button rows: what LoadButton builds for each station that has one, as data. Positions are
// design points; the sprite buttons sit at z-order 1, the particle systems are placed and stopped
// at once (index order is the order the station's steps refer to them by).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/geometry.h"

struct ParticleSlot {
  const char* file;
  engine::Vec2 position;
  int z;
};

struct ButtonRow {
  engine::Vec2 home;
  engine::Vec2 next;
  std::optional<engine::Vec2> camera;  // only the stations that take a photo
  engine::Vec2 sound;
  std::vector<ParticleSlot> particles;
};

// The row of a station number, or null for the stations that build their buttons themselves.
const ButtonRow* buttonRowForStation(int stationNumber);
