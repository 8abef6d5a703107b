// GamePlayScenceMakeUp: station 5, the make-up table. Eye shadow, blush, lipstick (both lips;
// the upper lip moves into place), lenses and eyelashes on the girl's face. Next leads to the
// dress-up station.
#pragma once

#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/wardrobe_station.h"

extern const StationRecord kMakeUpRecord;

class GamePlayScenceMakeUp : public Station<GamePlayScenceMakeUp, kMakeUpRecord, WardrobeStation> {
 public:
  GamePlayScenceMakeUp();
};
