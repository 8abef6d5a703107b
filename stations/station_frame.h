// StationFrame: the skeleton every station shares. A physics scene with an edge box, the
// contact, accelerometer and one-touch listeners, the black band above the design area, the
// station's scene file with its timeline and the girl with hers ("Breathing" looping), the
// button row of the station (home, next, camera, sound button, particle systems, frame sprite)
// and the interstitial, the head of the touch dispatch (touch lock, home, next, camera) and the
// finish step that opens the reward popup.
//
// A station derives from it, builds its own content in init after initFrame and loadScene,
// calls LoadButton last, and dispatches its own tools after dispatchFrameButtons.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/input/event_listener.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

class StationFrame : public loadAd {
 public:
  // A physics scene holding a fresh station T made with the scene's world.
  template <class T>
  static engine::Scene* createStationScene() {
    engine::Scene* scene = engine::Scene::createWithPhysics();
    return sceneWithLayer(scene, createInitialised<T>(scene->getPhysicsWorld()));
  }

  using loadAd::init;
  // The engine layer's own initialisation and the station's build.
  virtual bool init(engine::PhysicsWorld* world) = 0;

  // Keeps the world and puts an edge box the size of the visible area on a node at its centre.
  void setPhyWorld(engine::PhysicsWorld* world);
  // The button row of this station's table, the particle systems, the frame sprite, then the
  // interstitial loading screen.
  void LoadButton();

  bool onContactBegin(engine::PhysicsContact&) { return false; }
  bool onContactPreSolve(engine::PhysicsContact&) { return false; }
  void onContactPostSolve(engine::PhysicsContact&) {}
  void onAcceleration(engine::Acceleration*, engine::Event*) override {}
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  int stationNumber() const { return stationNumber_; }

 protected:
  explicit StationFrame(int stationNumber);

  // Steps 1 to 7 of every station's build: the layer, a clean texture cache, the physics world,
  // the listeners, the black band. False only when the engine layer cannot be initialised.
  bool initFrame(engine::PhysicsWorld* world);
  // The station's scene file at the centre with its timeline paused at frame 0.
  void loadScene(const std::string& sceneFile);
  // The child "Girl" of the scene node with `timelines` fresh timelines from the girl file,
  // each paused at frame 0; the first plays "Breathing" looping.
  void loadGirl(const std::string& girlFile, int timelines);

  // For the stations that build their buttons themselves (in init or onEnter): the buttons the
  // shared dispatch and the finish step then use. Each is a child of this layer, or null.
  void adoptButtons(engine::Sprite* home, engine::Sprite* next, engine::Sprite* camera);

  // The shared head of onTouchBegan, for a point in the layer's space: home, next and, when
  // cameraArmed(), the camera. True when one of them took the touch.
  bool dispatchFrameButtons(engine::Vec2 point);
  virtual bool cameraArmed() const { return false; }
  // The station's photo step (only stations with a camera button).
  virtual void takePhoto() {}

  // Leaves to the station map, writing `pointer` to "HandPointerPosition".
  void goHome(int pointer);
  // Leaves to the station after this one (or the map when that one has not landed).
  void goNext();
  // The end of the stations with a reward popup: hide home, next and the sound button, then
  // open the popup for this station.
  void finishStation();

  // The touch point in the layer's space.
  engine::Vec2 layerPoint(engine::Touch* touch) const;
  // Whether a node's bounding box (in its parent's space) holds a point of the layer's space.
  bool hits(const engine::Node* node, engine::Vec2 point) const;

  engine::ParticleSystem* particle(std::size_t index) const;

  engine::Node* sceneNode() const { return sceneNode_; }
  engine::Timeline* sceneTimeline() const { return sceneTimeline_.get(); }
  engine::Node* girl() const { return girl_; }
  engine::Timeline* girlTimeline(std::size_t index) const;
  engine::Sprite* homeButton() const { return homeButton_; }
  engine::Sprite* nextButton() const { return nextButton_; }
  engine::Sprite* cameraButton() const { return cameraButton_; }

 private:
  void addListeners();

  const int stationNumber_;
  engine::PhysicsWorld* world_ = nullptr;  // owned by the scene, which owns this layer
  // Children of this layer (or of its scene node), so they live as long as it does.
  engine::Node* sceneNode_ = nullptr;
  engine::Node* girl_ = nullptr;
  engine::Sprite* homeButton_ = nullptr;
  engine::Sprite* nextButton_ = nullptr;
  engine::Sprite* cameraButton_ = nullptr;
  engine::Sprite* frameSprite_ = nullptr;
  std::vector<engine::ParticleSystem*> particles_;
  engine::Ref<engine::Timeline> sceneTimeline_;
  std::vector<engine::Ref<engine::Timeline>> girlTimelines_;
};
