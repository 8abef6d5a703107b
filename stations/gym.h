// GamePlaySceneGym: station 8, the gym. Three girls exercise in turn, each while the player
// presses and holds her button: a timer bar fills over ten seconds of holding, lifting the finger
// pauses the exercise with the bar where it is, and a new press fills what is left. When the
// third bar is full the reward popup opens. Next leads to the dance stage.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

namespace engine {
class Node;
}  // namespace engine

extern const StationRecord kGymRecord;

inline constexpr int kGymExercises = 3;

class GamePlaySceneGym : public Station<GamePlaySceneGym, kGymRecord> {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;

 private:
  void findNodes();
  void addExercises();
  // A press on an armed button starts the exercise, or resumes it for what is left.
  void startExercise(int k);
  // The finger lifted before the bar is full: she rests, the button pulses again.
  void interrupt(int k);
  // What runs when exercise k's bar is full: the next exercise armed, or the finish.
  Steps endOfExercise(int k);

  // Children of the scene node.
  std::array<engine::Node*, kGymExercises> girls_{};
  engine::Node* buttons_ = nullptr;  // the button column
  engine::Node* bar_ = nullptr;
  engine::Node* timer_ = nullptr;
  std::array<engine::Ref<engine::Timeline>, kGymExercises> girlTimelines_;
  engine::Ref<engine::Timeline> buttonsTimeline_;
  engine::Ref<engine::Timeline> captionTimeline_;
};
