// StationFrame: the parts every station composes, in the order its own build names them. The
// station is handed its record (station_record.h) and builds from it:
//
//   initFrame(world)    the layer, a clean texture cache, the physics world and edge box (when
//                       the record has one), the listeners, the black band
//   loadScene()         the record's scene file at the centre, its timeline paused at frame 0
//   loadGirl()          the child "Girl" with the record's girl timelines, "Breathing" looping
//   loadButtonRow()     home, next, camera and the sound button of the record's row
//   loadParticles()     the row's particle systems, stopped
//   loadFrameSprite()   "frame.png", hidden
//   hookLoadingScreen() the interstitial loading screen over the fresh station
//   LoadButton()        the last four in that order, as most stations end their build
//
// onEnter adds the exit menu at the record's z-order (the exit-menu hook). The frame owns the
// station's tool board and the touch plumbing every station shares: a touch is refused while
// the scene lock is shut, a let-go's refusal runs or the station refusesTouches(); home, next
// and camera are answered first (dispatchFrameButtons; the record says whether their touch goes
// on to the tools); then the trail starts and the board is asked (touchBegan). Moves and the end
// of a touch go to the trail and the board. finishStation opens the reward popup.
//
// The frame guides the child too (stations/guidance.h): guide() says what to touch next (by
// default the board's first armed row on the screen; a station whose choices the board cannot
// rank says it itself), the idle hint shows it to a child who waits, the waiting sparkle flies
// through timed stretches, and a look-alike touched out of its turn answers gently.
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
#include "stations/guidance.h"
#include "stations/guide.h"
#include "stations/station_record.h"
#include "stations/tool_board.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

enum class FrameButton { None, Home, Next, Camera };

class StationFrame : public loadAd {
 public:
  // A scene holding a fresh station T (stations/station.h gives each station its own): a physics
  // scene whose world T is made with, or a plain scene (and no world) when the record says so.
  template <class T>
  static engine::Scene* createStationScene(const StationRecord& record) {
    engine::Scene* scene =
        record.physics ? engine::Scene::createWithPhysics() : engine::Scene::create();
    return sceneWithLayer(scene, createInitialised<T>(scene->getPhysicsWorld()));
  }

  using loadAd::init;
  // The engine layer's own initialisation and the station's build (world: null without one).
  virtual bool init(engine::PhysicsWorld* world) = 0;

  // Keeps the world and puts an edge box the size of the visible area on a node at its centre.
  void setPhyWorld(engine::PhysicsWorld* world);
  // The button row, the particle systems, the frame sprite, then the loading screen.
  void LoadButton();

  void onEnter() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  bool onContactBegin(engine::PhysicsContact&) { return false; }
  bool onContactPreSolve(engine::PhysicsContact&) { return false; }
  void onContactPostSolve(engine::PhysicsContact&) {}
  void onAcceleration(engine::Acceleration*, engine::Event*) override {}
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  const StationRecord& record() const { return record_; }
  int stationNumber() const { return record_.number; }

  // What the child should touch next, now.
  virtual Guide guide() const { return board_.guide(); }
  // Whether a touch now would be taken: no lock, no refusal, no loading screen over the station.
  bool takesTouches();

 protected:
  explicit StationFrame(const StationRecord& record);

  // The build's first part; false only when the engine layer cannot be initialised.
  bool initFrame(engine::PhysicsWorld* world);
  void addBlackBand();
  void loadScene();
  void loadScene(const std::string& sceneFile);
  void loadGirl();
  void loadButtonRow();
  void loadParticles();
  void loadFrameSprite();
  void hookLoadingScreen();

  // For the stations that build their buttons themselves (in init or onEnter): the buttons the
  // shared dispatch and the finish step then use. Each is a child of this layer, or null.
  void adoptButtons(engine::Sprite* home, engine::Sprite* next, engine::Sprite* camera);

  // Home, next and, when cameraArmed(), the camera, for a point in the layer's space: the one
  // hit has done its work (left the station, or started the photo) and is reported. A button
  // hidden or at scale 0 (home and next after the finish step) does not answer.
  FrameButton dispatchFrameButtons(engine::Vec2 point);
  // A further condition for a shown camera (the wardrobe stations': once something has changed).
  virtual bool cameraArmed() const { return true; }
  // The station's photo step (only stations with a camera button).
  virtual void takePhoto() {}

  // Leaves to the station map, writing the record's pointer to "HandPointerPosition".
  void goHome();
  // Leaves to the record's next station (or the map when that one has not landed).
  void goNext();
  // The end of the stations with a reward popup: hide home, next and the sound button, then
  // open the popup for this station.
  void finishStation();

  // The station's own reasons to refuse a touch (a curler landing, a meal being served).
  virtual bool refusesTouches() const { return false; }
  // What a touch that got past the frame buttons does, at a point of the layer's space; true
  // when something answered it.
  virtual bool touchBegan(engine::Vec2 point) { return answerOnBoard(point); }
  // The board's answer to a touch: true when a row took it; a look-alike hit out of its turn
  // gets the gentle answer.
  bool answerOnBoard(engine::Vec2 point);
  virtual void touchMoved(engine::Vec2 point) { board_.moved(point); }
  // The particle system that follows the finger (the record's trail), or null.
  virtual engine::ParticleSystem* touchTrail() const;

  // The touch point in the layer's space.
  engine::Vec2 layerPoint(engine::Touch* touch) const;
  // Whether a node's bounding box (in its parent's space) holds a point of the layer's space.
  bool hits(const engine::Node* node, engine::Vec2 point) const;
  // Whether a button answers a touch at the point: hit, and where a child can see it (the shared
  // rule of node_hit.h). Hidden or scaled to 0, it does not.
  bool answers(const engine::Node* button, engine::Vec2 point) const;

  engine::ParticleSystem* particle(std::size_t index) const;

  engine::Node* sceneNode() const { return sceneNode_; }
  engine::Timeline* sceneTimeline() const { return sceneTimeline_.get(); }
  engine::Node* girl() const { return girl_; }
  engine::Timeline* girlTimeline(std::size_t index) const;
  engine::Sprite* homeButton() const { return homeButton_; }
  engine::Sprite* nextButton() const { return nextButton_; }
  engine::Sprite* cameraButton() const { return cameraButton_; }

  // The station's tools, as ordered rows; its step chains run on this layer.
  ToolBoard board_{this};
  // The idle hint, the waiting sparkle and the gentle answer; started on entry.
  Guidance guidance_;

 private:
  void addListeners();
  void startGuidance();
  const ButtonRow& buttonRow() const;

  const StationRecord& record_;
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
