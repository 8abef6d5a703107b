/*
 * Finds a station's record by its number in a fixed array and turns it into a scene. The lookups
 * build on one another, record to factory to fresh scene, and a null from the first passes through
 * to the last. Screens come in through a navigation object, the host through the direct start.
 */
#include "stations/station_registry.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "stations/cake.h"
#include "stations/contest_ann.h"
#include "stations/dress_up.h"
#include "stations/eating.h"
#include "stations/gym.h"
#include "stations/hair_style.h"
#include "stations/hand_spa.h"
#include "stations/make_up.h"
#include "stations/spa.h"
#include "stations/stage.h"

using namespace engine;

namespace {

// One line per station: its record, defined in its own source. A station not listed is not
// built yet.
const StationRecord* const kRecords[] = {
    &kContestAnnRecord,  // 1
    &kSpaRecord,         // 2
    &kHairStyleRecord,   // 3
    &kHandSpaRecord,     // 4
    &kMakeUpRecord,      // 5
    &kDressUpRecord,     // 6
    &kEatingRecord,      // 7
    &kGymRecord,         // 8
    &kStageRecord,       // 9
    &kCakeRecord,        // 10
};

class StationTable : public StationNavigation {
 public:
  Scene* createStation(int number) const override { return createStationScene(number); }
};

const StationTable kTable;

}  // namespace

// Compares the number held in each record, not its place in the array, so the order of the lines
// is free.
const StationRecord* stationRecord(int number) {
  for (const StationRecord* record : kRecords) {
    if (record->number == number) return record;
  }
  return nullptr;
}

StationSceneFactory stationFactory(int number) {
  const StationRecord* record = stationRecord(number);
  return record ? record->createScene : nullptr;
}

Scene* createStationScene(int number) {
  StationSceneFactory factory = stationFactory(number);
  return factory ? factory() : nullptr;
}

const StationNavigation& stationTable() {
  return kTable;
}

bool openStationDirectly(int number) {
  Scene* station = createStationScene(number);
  // Tested before the director is touched, so a failed request leaves the running scene in place.
  if (!station) {
    log("STATION: --station %d: no such station is built", number);
    return false;
  }
  Director::instance().runWithScene(station);
  return true;
}

ApplicationFactory startingAtStation(ApplicationFactory base, int number) {
  // The number is captured by value because the call runs later, once this function has returned.
  return afterLaunching(std::move(base), [number] { openStationDirectly(number); });
}
