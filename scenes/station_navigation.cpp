/*
 * Turns a station number into a scene through one shared pointer to the installed table. The
 * pointer starts at a table that builds nothing, so a valid number asked for before installation
 * gets the station map rather than a null dereference.
 */
#include "scenes/station_navigation.h"

#include "engine/core/log.h"
#include "scenes/selection.h"

using namespace engine;

namespace {

class NoStations : public StationNavigation {
 public:
  Scene* createStation(int) const override { return nullptr; }
};

const NoStations kNoStations;
const StationNavigation* installed = &kNoStations;

}  // namespace

void installStationNavigation(const StationNavigation& navigation) {
  installed = &navigation;
}

const StationNavigation& stationNavigation() {
  return *installed;
}

Scene* createSceneForStation(int number) {
  if (number < kFirstStation || number > kLastStation) return nullptr;
  if (Scene* station = installed->createStation(number)) return station;
  log("STATION: station %d is not built yet: the station map instead", number);
  return GamePlaySceneSelection::createScene();
}
