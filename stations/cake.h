// GamePlaySceneCake: station 10, the cake kitchen, the last station. Every step is one tap on a
// node of the kitchen scene: milk, egg, cream, flour and sugar into the bowl, stirring, pouring
// into the pot, baking and taking the cake out; then the cake is decorated from four grids of
// six choices, confirmed with the tick, and each of three guests gets a slice and a drink in
// turn. The station ends with its own copy of the reward popup: home, replay and a photo that
// is shown full screen in the snapshot scene. There is no next station.
#pragma once

#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

extern const StationRecord kCakeRecord;

inline constexpr int kCakeGrids = 4;
inline constexpr int kCakeItemsPerGrid = 6;

class GamePlaySceneCake : public Station<GamePlaySceneCake, kCakeRecord> {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // The end of the popup's photo: on to the snapshot scene, or everything back on a failure.
  void onScreenShot(bool succeeded, const std::string& path);

  bool isTouchBlocked() const { return touchBlocked_; }
  // The kitchen's armed step (at the oven with the kitchen's own hand) or the guest's item; while
  // decorating, the tick once a piece has landed, an open grid's first choice, or the bar that
  // opens one.
  Guide guide() const override;

 private:
  bool refusesTouches() const override { return touchBlocked_; }
  engine::ParticleSystem* touchTrail() const override { return trail_.get(); }
  engine::Node* part(const std::string& name);
  void buildButtons();
  void loadKitchen();
  void loadGuests();
  void addKitchenSteps();
  void addDecorating();
  void addServing();
  void buildPopup();

  // The popup's home, replay and capture; true when one of them took the touch.
  bool dispatchPopup(engine::Vec2 point);
  void takePopupPhoto();
  void setPopupShown(bool shown);

  void chooseDecoration(int grid, int item);
  engine::Timeline* guest(int index) const { return guestTimelines_[index].get(); }
  // Restarts the burst particles and plays the completion sound.
  Steps burst() const;
  Steps finale();

  int kTick_ = -1;

  // Made in init, added to the layer on entry: held here until then.
  engine::Ref<engine::Node> kitchen_;
  engine::Ref<engine::ParticleSystem> burst_;
  engine::Ref<engine::ParticleSystem> trail_;
  engine::Ref<engine::Sprite> hintHand_;
  engine::Ref<engine::Timeline> kitchenTimeline_;
  std::array<engine::Ref<engine::Timeline>, 3> guestTimelines_;  // girl1, boy, girl2
  engine::Ref<engine::Timeline> barTimeline_;

  // Children of the kitchen node.
  std::array<engine::Sprite*, kCakeGrids> plateLayers_{};
  engine::Sprite* flyingPiece_ = nullptr;
  engine::Node* tickButton_ = nullptr;

  // The reward popup: children of this layer.
  engine::Node* popup_ = nullptr;
  engine::Ref<engine::Timeline> popupTimeline_;
  engine::Node* popupHome_ = nullptr;
  engine::Node* popupNext_ = nullptr;
  engine::Node* popupReplay_ = nullptr;
  engine::Node* popupCapture_ = nullptr;
  std::array<engine::ParticleSystem*, 2> hearts_{};

  engine::Vec2 touchPoint_;  // of the touch being answered
  bool touchBlocked_ = false;
};
