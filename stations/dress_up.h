// GamePlayScenceDressUp: station 6, the wardrobe. Dress, earrings, shoes, hair band and
// necklace; the dress changes top and skirt together, the shoes both feet. Next leads to the
// meal station.
#pragma once

#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/wardrobe_station.h"

extern const StationRecord kDressUpRecord;

class GamePlayScenceDressUp
    : public Station<GamePlayScenceDressUp, kDressUpRecord, WardrobeStation> {
 public:
  GamePlayScenceDressUp();
};
