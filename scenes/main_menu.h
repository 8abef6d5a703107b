// MainMenu: the title screen. The animated title, two dancing girls, the play button (to the
// station map) and the more-games button (the maker's page in the app store). Every visit starts
// the background music, resets the progress pointer, allows banners from now on and tells the
// phone side to hide its banner.
#pragma once

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/input/event_listener.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "scenes/dancing_girl.h"
#include "scenes/load_ad.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// The maker's page in the app store, opened by the more-games button.
inline constexpr const char* kMakerStoreLink = "market://search?q=pub:Quorvane";

class MainMenu : public loadAd {
 public:
  static engine::Scene* createScene();
  static MainMenu* create();

  bool init() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // The edge box around the screen, for the physics scene's world.
  engine::PhysicsBody* edgeBox() const { return edgeBox_.get(); }

 private:
  void addEdgeBox();
  void addListeners();
  void loadSceneNode();
  // The child of the scene node with a timeline of its own file, paused at frame 0.
  engine::Node* loadAnimatedChild(const char* name, const char* file,
                                  engine::Ref<engine::Timeline>& timeline);
  void startGame();

  engine::Ref<engine::PhysicsBody> edgeBox_;
  // Children of this layer (or of its scene node), so they live as long as it does.
  engine::Node* sceneNode_ = nullptr;
  engine::Node* moreFun_ = nullptr;
  engine::Node* title_ = nullptr;
  engine::Node* play_ = nullptr;
  engine::ParticleSystem* playStar_ = nullptr;
  engine::ParticleSystem* starBurst_ = nullptr;
  engine::Ref<engine::Timeline> sceneTimeline_;
  engine::Ref<engine::Timeline> moreFunTimeline_;
  engine::Ref<engine::Timeline> titleTimeline_;
  engine::Ref<engine::Timeline> playTimeline_;
  DancingGirl girls_[2];
};
