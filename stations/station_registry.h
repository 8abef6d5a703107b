// Station registry: the one table from station number (1 to 10) to its scene, used by the
// reward popup, the station map, the stations' next buttons and the hosts' "--station N".
// A station that has not landed yet has no entry; going to it goes to the station map instead.
#pragma once

#include "engine/platform/application.h"

namespace engine {
class Scene;
}  // namespace engine

inline constexpr int kFirstStation = 1;
inline constexpr int kLastStation = 10;

using StationSceneFactory = engine::Scene* (*)();

// The factory of a station, or null when that station is not built.
StationSceneFactory stationFactory(int number);
// A fresh scene of station `number`, or null when that station is not built.
engine::Scene* createStationScene(int number);
// A fresh station map.
engine::Scene* createStationMapScene();
// Where a station's next button leads: the station after it, or the station map when that one
// is not built (or there is none after it).
engine::Scene* createSceneAfterStation(int number);

// Replaces the running scene by station `number` at once (no fade); false (logged) when that
// station is not built.
bool openStationDirectly(int number);
// Host hook for "--station N": applications of `base` that open station N as soon as they have
// launched, instead of their first scene. A station that is not built is logged and the
// application starts as usual.
engine::ApplicationFactory startingAtStation(engine::ApplicationFactory base, int number);
