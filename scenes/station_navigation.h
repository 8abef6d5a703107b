// StationNavigation: how the screens below the stations (the reward popup, the station map, the
// snapshot scene, the station frame) reach a station by its number without including the table
// of stations. The game installs the table once at launch; until then no station is known and
// every station number leads to the station map.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

inline constexpr int kFirstStation = 1;
inline constexpr int kLastStation = 10;

class StationNavigation {
 public:
  virtual ~StationNavigation() = default;
  // A fresh scene of station `number`, or null when that station is not built.
  virtual engine::Scene* createStation(int number) const = 0;
};

// The navigation the screens use from now on; it must outlive them (the table is a static).
void installStationNavigation(const StationNavigation& navigation);
const StationNavigation& stationNavigation();

// A fresh scene of station `number`: the station itself, the station map while that station is
// not built yet (logged), null for numbers outside 1 to 10.
engine::Scene* createSceneForStation(int number);
