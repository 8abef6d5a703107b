// The game's station table with one station left out, installed for as long as it lives: the
// screens then meet a station that is not built, as they did while stations were being written
// and as they would with a table that lost a line.
#pragma once

#include "scenes/station_navigation.h"
#include "stations/station_registry.h"

class StationTableWithAGap : public StationNavigation {
 public:
  explicit StationTableWithAGap(int missing) : missing_(missing) {
    installStationNavigation(*this);
  }
  ~StationTableWithAGap() override { installStationNavigation(stationTable()); }
  StationTableWithAGap(const StationTableWithAGap&) = delete;
  StationTableWithAGap& operator=(const StationTableWithAGap&) = delete;

  engine::Scene* createStation(int number) const override {
    return number == missing_ ? nullptr : stationTable().createStation(number);
  }

 private:
  int missing_;
};
