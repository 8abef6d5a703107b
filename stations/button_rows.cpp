#include "stations/button_rows.h"

#include <map>

namespace {

constexpr engine::Vec2 kCentre{480, 320};

const ParticleSlot kBurst{"particles/endScene.plist", kCentre, 5};
const ParticleSlot kDressUpBurst{"particles/DressUpEnd.plist", kCentre, 5};
const ParticleSlot kTrail{"particles/moveParticle.plist", kCentre, 6};
const ParticleSlot kTinyTrail{"particles/tinyExp.plist", kCentre, 6};
const ParticleSlot kDressSparkle{"particles/dressExp.plist", {510, 50}, 6};

// The two wardrobe stations share one row: 72-point buttons 90 apart, 20 from the screen edges and
// clear of the category bar, with the sound and camera buttons between home and next.
const ButtonRow kWardrobeRow{
    {60, 582}, {400, 582}, engine::Vec2{240, 582}, {150, 582}, {kDressUpBurst, kTrail, kTrail}};

// Station numbers: 1 contest announcement, 2 face spa, 4 hand spa, 5 make-up, 6 dress-up,
// 7 meal. The others build their buttons in init or onEnter.
const std::map<int, ButtonRow>& rows() {
  static const std::map<int, ButtonRow> table{
      {1, {{750, 550}, {890, 550}, std::nullopt, {820, 550}, {kBurst, kTrail, kDressSparkle}}},
      {2, {{760, 550}, {900, 550}, std::nullopt, {830, 550}, {kBurst, kTrail, kDressSparkle}}},
      {4, {{40, 40}, {200, 40}, std::nullopt, {120, 40}, {kBurst, kTinyTrail, kDressSparkle}}},
      {5, kWardrobeRow},
      {6, kWardrobeRow},
      {7, {{40, 550}, {200, 550}, std::nullopt, {120, 550}, {kBurst, kTrail, kTrail}}},
  };
  return table;
}

}  // namespace

const ButtonRow* buttonRowForStation(int stationNumber) {
  const auto& table = rows();
  auto found = table.find(stationNumber);
  return found == table.end() ? nullptr : &found->second;
}
