// Station<Self, Record>: the entry every station shares, so that a station's source starts with
// its record and then its own steps. It hands the record to the frame (Base: StationFrame, or a
// kit base such as WardrobeStation that takes further facts after the record) and gives the
// station the two factories every screen has.
//
//   class GamePlaySceneGym : public Station<GamePlaySceneGym, kGymRecord> { ... };
#pragma once

#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "scenes/scene_factory.h"
#include "stations/station_frame.h"
#include "stations/station_record.h"

template <class Self, const StationRecord& Record, class Base = StationFrame>
class Station : public Base {
 public:
  // A scene holding a fresh station: how the map, the popup and the table open it.
  static engine::Scene* createScene() { return StationFrame::createStationScene<Self>(Record); }
  // The station's layer alone, built on a world (null for a station without one).
  static Self* create(engine::PhysicsWorld* world = nullptr) {
    return createInitialised<Self>(world);
  }

 protected:
  // Base's further facts (the wardrobe stations' look) follow the record.
  template <class... Facts>
  explicit Station(const Facts&... facts) : Base(Record, facts...) {}
};
