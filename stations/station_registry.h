// The table of stations: every station's record, by number (1 to 10), in the one place that
// includes every station. The game installs it as the screens' station navigation at launch;
// the hosts use it for "--station N". A station that has not landed yet has no entry; going to
// it goes to the station map instead.
#pragma once

#include "engine/platform/application.h"
#include "scenes/station_navigation.h"
#include "stations/station_record.h"

namespace engine {
class Scene;
}  // namespace engine

// The record of station `number`, or null when that station is not built.
const StationRecord* stationRecord(int number);
// The factory of a station, or null when that station is not built.
StationSceneFactory stationFactory(int number);
// A fresh scene of station `number`, or null when that station is not built.
engine::Scene* createStationScene(int number);
// The table as the screens' station navigation.
const StationNavigation& stationTable();

// Replaces the running scene by station `number` at once (no fade); false (logged) when that
// station is not built.
bool openStationDirectly(int number);
// Host hook for "--station N": applications of `base` that open station N as soon as they have
// launched, instead of their first scene. A station that is not built is logged and the
// application starts as usual.
engine::ApplicationFactory startingAtStation(engine::ApplicationFactory base, int number);
