// LevelUp: the reward popup a station opens over itself when the player has finished it. Hearts,
// a congratulation sound and the popup coming in, then home (the station map), replay (this
// station again) and next (the following station). It writes the progress pointer
// "HandPointerPosition" that the station map reads, and holds the game's one way from a
// station number to its scene (runSceneNumber).
#pragma once

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "scenes/animations.h"
#include "scenes/music.h"

namespace engine {
class Layer;
class Menu;
class Node;
class ParticleSystem;
}  // namespace engine

class LevelUp : public Animations, public Music {
 public:
  // The popup for station `stationNumber` (1 to 10) opened by `hostLayer`; a menu passed in is
  // disabled and hidden. Stations pass no menu.
  static LevelUp* createLevelUp(engine::Menu* menu, engine::Layer* hostLayer, int stationNumber);
  static LevelUp* create(engine::Menu* menu, engine::Layer* hostLayer, int stationNumber);

  using Animations::init;
  virtual bool init(engine::Menu* menu, engine::Layer* hostLayer, int stationNumber);

  // Starts the reward animation; the buttons answer 1.48 s later. Call it right after adding
  // the popup to the station.
  void showLevel();
  // Changes with the shared fade to station `number`; numbers outside 1 to 10 do nothing.
  void runSceneNumber(int number);
  // A fresh scene of station `number`: the station itself, the station map while that station
  // is not built yet, null for numbers outside 1 to 10.
  static engine::Scene* createSceneForNumber(int number);

  // The three buttons, once ready. Never takes the touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  bool isReady() const { return ready_; }

 private:
  // Restarts "sounds/bg.mp3" when the progress pointer holds the dance stage, which plays its
  // own track.
  void restoreMusicAfterStage();
  // Leaves for station `station` (0: the station map), writing the pointer when asked.
  void leaveTo(int station, bool writesPointer);

  int stationNumber_ = 0;
  engine::Ref<engine::EventListenerTouchOneByOne> listener_;
  // Children of the popup node, which is this layer's child: they live as long as the popup.
  engine::Node* popup_ = nullptr;
  engine::Node* home_ = nullptr;
  engine::Node* replay_ = nullptr;
  engine::Node* next_ = nullptr;
  engine::ParticleSystem* hearts_[2] = {nullptr, nullptr};
  engine::Ref<engine::Timeline> timeline_;
  bool ready_ = false;
};
