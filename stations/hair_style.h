// GamePlaySceneHairStyle: station 3, the hair salon. The girl's hair is washed (a tap on the
// shampoo, then the hand rubs the foam in), rinsed under the shower, dried with the towel, given
// a hair mask with the brush (it goes on, then soaks in), cut with the scissors, combed, and put
// in four curlers; a clock runs while the curls set, then the reward popup opens. Next leads to
// the hand spa.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

extern const StationRecord kHairStyleRecord;

class GamePlaySceneHairStyle : public Station<GamePlaySceneHairStyle, kHairStyleRecord> {
 public:
  static constexpr int kCurlers = 4;

  bool init(engine::PhysicsWorld* world) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;

 private:
  bool refusesTouches() const override { return busy_; }
  // A carried tool that moves stops the trail.
  void touchMoved(engine::Vec2 point) override;
  // The tools in the order the touch tests take them: the board's rows.
  enum Tool { kShampoo, kHand, kBrush, kShower, kTowel, kScissor, kComb, kFirstCurler };

  // What a rub tool does that the others do not.
  struct RubTool {
    engine::Node* tool;
    engine::Vec2 rest;
    int frame;  // the scene-timeline frame shown when it is picked up
    Meets meets;
    RubTarget counter;
    const char* loopSound;           // while it is over the head
    engine::ParticleSystem* effect;  // bubbles or falling hair over the head; may be null
    bool hintOnPickUp;               // the hint shows once where to rub
    bool clearHintOnLetGo;
    const char* idleAnimation;  // the tool's call for a touch again after a let-go
  };

  void findNodes();
  void addTools();
  void add(Tool tool, ToolRow row);
  // loopSound: an effect that plays, looping, from the tap on.
  void addTapTool(Tool tool, engine::Node* node, int frame, const char* animation, Steps done,
                  const char* loopSound = nullptr);
  void addRubTool(Tool tool, const RubTool& rub, ToolRow row);
  void addCurler(int index);
  // A tap or a pick-up: the selection sound and the scene timeline held at the step's frame.
  void answer(int frame);
  void overHead(const RubTool& rub, bool over);
  void stopRubbing(const RubTool& rub);
  void curlerLanded(int index);
  Steps react() const;
  Steps finale();

  engine::Ref<engine::Timeline> girlTimeline_;
  engine::Ref<engine::Timeline> curtainsTimeline_;
  engine::Ref<engine::Timeline> hintTimeline_;
  engine::Node* hint_ = nullptr;
  engine::Node* headDummy_ = nullptr;
  engine::Node* shampoo_ = nullptr;
  engine::Node* shower_ = nullptr;
  engine::Node* brush_ = nullptr;
  engine::Node* scissor_ = nullptr;
  engine::Node* comb_ = nullptr;
  engine::Node* towel_ = nullptr;
  engine::Node* openTowel_ = nullptr;
  engine::Node* hand_ = nullptr;
  engine::Node* waterDrops_ = nullptr;
  engine::Node* mask_ = nullptr;
  engine::Node* foam_ = nullptr;
  engine::Node* hairStraight_ = nullptr;
  engine::Node* hairCurl_ = nullptr;
  engine::Node* hairCut1_ = nullptr;
  engine::Node* hairCut2_ = nullptr;
  engine::ParticleSystem* shineStars_ = nullptr;
  engine::ParticleSystem* hairFall_ = nullptr;
  engine::ParticleSystem* bubbles_ = nullptr;
  std::array<engine::Node*, kCurlers> trayCurlers_{};
  std::array<engine::Node*, kCurlers> wornCurlers_{};
  bool rubSoundOn_ = false;
  int curlersPlaced_ = 0;
  bool busy_ = false;  // a curler is landing or the finale runs: every touch is refused
};
