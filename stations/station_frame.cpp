/*
 * Builds the shared parts of a station from its record and routes its touches. The build steps
 * store plain pointers to the nodes they add, and the touch dispatch and the finish step later
 * work through those pointers, so the scene must be loaded before the girl and the particles
 * before a trail is used. A touch passes the refusals, then the frame buttons, then the trail and
 * the station's own answer, and the guidance is told the outcome. Leaving hands a scene factory to
 * leaveScreen.
 */
#include "stations/station_frame.h"

#include <cassert>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/document/timeline.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
#include "scenes/black_band.h"
#include "scenes/exit_menu.h"
#include "scenes/leave_screen.h"
#include "scenes/level_up.h"
#include "scenes/node_hit.h"
#include "scenes/selection.h"
#include "scenes/station_navigation.h"
#include "stations/gentle_answer.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

constexpr float kEdgeWidth = 3.0f;
constexpr int kButtonZ = 1;
constexpr int kFrameSpriteZ = 20;
constexpr int kPopupZ = 20;  // the reward popup, above the station

// Named after the picture ("home", "next", "camera") so tests and play scripts can find it.
Sprite* makeButton(const std::string& name, Vec2 position) {
  Sprite* button = Sprite::create(name + ".png");
  button->setName(name);
  button->setPosition(position);
  return button;
}

}  // namespace

// The record is kept by reference, so it must outlive the station; Station passes its template
// argument, which has static storage.
StationFrame::StationFrame(const StationRecord& record) : record_(record) {}

bool StationFrame::initFrame(PhysicsWorld* world) {
  if (!Layer::init()) return false;
  // The cache is emptied before the band and the station's own pictures are created, so the
  // clearing cannot drop what this build has just loaded.
  TextureCache::instance().removeAllTextures();
  if (record_.physics) setPhyWorld(world);
  addListeners();
  addBlackBand();
  return true;
}

void StationFrame::addBlackBand() {
  addChild(createBlackBand(), kBlackBandZ);
}

void StationFrame::onEnter() {
  // A station enters once: the exit menu and the guidance live as long as it does.
  if (record_.exitMenuZ) {
    // The test above asks whether a z-order is present, not what it is, so a record with z-order 0
    // still gets its menu.
    if (exitMenu* menu = exitMenu::createExitMenu(nullptr, this))
      addChild(menu, *record_.exitMenuZ);
  }
  startGuidance();
  loadAd::onEnter();
}

// The callbacks are asked afresh, not sampled once. The last two differ while the board or the
// station refuses touches: takesTouches is then false, yet inView stays true as long as the lock
// is open and no loading screen is up.
void StationFrame::startGuidance() {
  // The guidance is a member of this layer and looks only while the layer lives.
  guidance_.start(this,
                  {.guide = [this] { return guide(); },
                   .takesTouches = [this] { return takesTouches(); },
                   .inView = [this] { return isSceneTouchEnable() && !isLoadingScreenShown(); }});
}

void StationFrame::setPhyWorld(PhysicsWorld* world) {
  world_ = world;
  const Size visible = Director::instance().getVisibleSize();
  const Vec2 origin = Director::instance().getVisibleOrigin();
  PhysicsBody* edges = PhysicsBody::createEdgeBox(visible, PhysicsMaterial{}, kEdgeWidth);
  Node* edgeNode = Node::create();
  // The box is built around its body's centre, hence the half sizes: a visible area of 960 by 640
  // with origin (0, 0) puts the node at (480, 320).
  edgeNode->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
  edgeNode->setPhysicsBody(edges);
  if (world_) world_->addBody(edges);
  addChild(edgeNode);
}

void StationFrame::addListeners() {
  if (record_.physics) {
    // The listener is bound to this layer, so it never outlives it.
    auto* contacts = EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    contacts->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(contacts, this);
  }

  // These two are registered with or without physics; only the contact listener depends on the
  // record.
  listenForAcceleration();
  listenForTouches();
}

bool StationFrame::takesTouches() {
  return isSceneTouchEnable() && !isLoadingScreenShown() && !board_.isRefusing() &&
         !refusesTouches();
}

bool StationFrame::onTouchBegan(Touch* touch, Event*) {
  if (!isSceneTouchEnable() || board_.isRefusing() || refusesTouches()) {
    guidance_.touchBegan(Guidance::Touched::Refused);
    return false;
  }
  const Vec2 point = layerPoint(touch);
  // This call acts as well as tests: the button hit has already done its work when it returns, so
  // it must run once per touch.
  const bool button = dispatchFrameButtons(point) != FrameButton::None;
  if (button && record_.frameButtonsEndTouch) {
    guidance_.touchBegan(Guidance::Touched::Something);
    return true;
  }
  trailBegin(touchTrail(), point);
  // touchBegan stands first because || stops at the first true value; with button in front, a
  // touch on a frame button would never reach the tools, even when the record lets it go on.
  const bool answered = touchBegan(point) || button;
  guidance_.touchBegan(answered ? Guidance::Touched::Something : Guidance::Touched::Nothing);
  return true;
}

bool StationFrame::answerOnBoard(Vec2 point) {
  const ToolBoard::Answer answer = board_.began(point);
  // Negative indices mean no row. With tool -1 and outOfTurn 2, row 2's node answers gently and
  // the result is false, so the guidance does not count it as an answer.
  if (answer.tool < 0 && answer.outOfTurn >= 0) answerGently(board_.row(answer.outOfTurn).node);
  return answer.tool >= 0;
}

void StationFrame::onTouchMoved(Touch* touch, Event*) {
  const Vec2 point = layerPoint(touch);
  trailMove(touchTrail(), point);
  touchMoved(point);
}

void StationFrame::onTouchEnded(Touch*, Event*) {
  trailEnd(touchTrail());
  board_.ended();
  guidance_.touchEnded();
}

// A cancelled touch takes the same steps as a finished one, so the trail, the board and the
// guidance are not left in the middle of a touch.
void StationFrame::onTouchCancelled(Touch* touch, Event* event) {
  onTouchEnded(touch, event);
}

ParticleSystem* StationFrame::touchTrail() const {
  // The record's trail is an optional index into the row's particle systems, so index 0 is a real
  // trail, and loadParticles must have run before the first touch.
  return record_.trail ? particle(*record_.trail) : nullptr;
}

void StationFrame::loadScene() {
  loadScene(record_.sceneFile);
}

void StationFrame::loadScene(const std::string& sceneFile) {
  sceneNode_ = SceneDocuments::createNode(sceneFile);
  sceneNode_->setAnchorPoint({0.5f, 0.5f});
  sceneNode_->setPosition(480, 320);
  addChild(sceneNode_, 0);
  sceneTimeline_ = SceneDocuments::runTimelinePaused(sceneNode_, sceneFile);
}

void StationFrame::loadGirl() {
  assert(sceneNode_ && "load the scene before the girl");
  assert(record_.girlFile && "this station has no girl");
  girl_ = childNamed(sceneNode_, "Girl");
  if (!girl_) {
    // Keep the station playable: the girl's steps then act on an empty node.
    girl_ = Node::create();
    sceneNode_->addChild(girl_);
  }
  for (int i = 0; i < record_.girlTimelines; ++i) {
    // Each pass makes a separate timeline on the same node from the same file. With girlTimelines
    // 2, index 0 starts breathing below and index 1 stays paused until the station plays it.
    girlTimelines_.emplace_back(SceneDocuments::runTimelinePaused(girl_, record_.girlFile));
  }
  if (!girlTimelines_.empty()) girlTimelines_.front()->play("Breathing", true);
}

Timeline* StationFrame::girlTimeline(std::size_t index) const {
  assert(index < girlTimelines_.size() && "the station made fewer girl timelines");
  return girlTimelines_[index].get();
}

const ButtonRow& StationFrame::buttonRow() const {
  assert(record_.buttons && "this station builds its buttons itself");
  return *record_.buttons;
}

void StationFrame::LoadButton() {
  loadButtonRow();
  loadParticles();
  loadFrameSprite();
  hookLoadingScreen();
}

void StationFrame::loadButtonRow() {
  const ButtonRow& row = buttonRow();
  homeButton_ = makeButton("home", row.home);
  addChild(homeButton_, kButtonZ);
  nextButton_ = makeButton("next", row.next);
  addChild(nextButton_, kButtonZ);
  // A row without a camera leaves cameraButton_ null.
  if (row.camera) {
    cameraButton_ = makeButton("camera", *row.camera);
    addChild(cameraButton_, kButtonZ);
  }
  addSoundButton(row.sound, this);
}

void StationFrame::loadParticles() {
  for (const ParticleSlot& slot : buttonRow().particles) {
    ParticleSystem* system = ParticleSystem::create(slot.file);
    system->setPosition(slot.position);
    system->stopSystem();
    addChild(system, slot.z);
    // The order of the row's slots becomes the index that particle() and the record's trail use,
    // so reordering the slots changes which system follows the finger.
    particles_.push_back(system);
  }
}

void StationFrame::loadFrameSprite() {
  frameSprite_ = Sprite::create("frame.png");
  frameSprite_->setAnchorPoint({0, 0});
  frameSprite_->setPosition(0, 0);
  frameSprite_->setVisible(false);
  addChild(frameSprite_, kFrameSpriteZ);
}

void StationFrame::hookLoadingScreen() {
  loadInterAd(this, nullptr);
}

void StationFrame::adoptButtons(Sprite* home, Sprite* next, Sprite* camera) {
  // Only the pointers are stored here; adding the buttons to the layer stays with the caller.
  assert(!homeButton_ && "LoadButton has built this station's buttons already");
  homeButton_ = home;
  nextButton_ = next;
  cameraButton_ = camera;
}

ParticleSystem* StationFrame::particle(std::size_t index) const {
  assert(index < particles_.size() && "no such particle system in this station's row");
  return particles_[index];
}

Vec2 StationFrame::layerPoint(Touch* touch) const {
  return convertTouchToNodeSpace(touch->getLocation());
}

bool StationFrame::hits(const Node* node, Vec2 point) const {
  return nodeHits(this, node, point);
}

bool StationFrame::answers(const Node* button, Vec2 point) const {
  return buttonAnswers(this, button, point);
}

// At most one button acts per touch, and where they overlap home wins over next and next over the
// camera.
FrameButton StationFrame::dispatchFrameButtons(Vec2 point) {
  // A button the finish step has hidden is gone: the reward popup lets touches through.
  if (answers(homeButton_, point)) {
    goHome();
    return FrameButton::Home;
  }
  if (answers(nextButton_, point)) {
    goNext();
    return FrameButton::Next;
  }
  if (cameraArmed() && answers(cameraButton_, point)) {
    takePhoto();
    return FrameButton::Camera;
  }
  return FrameButton::None;
}

void StationFrame::goHome() {
  leaveScreen(*this,
              {.stopActions = true, .pointer = record_.homePointer, .music = record_.leavingMusic},
              &GamePlaySceneSelection::createScene);
}

void StationFrame::goNext() {
  // Copied to a local so that the factory below captures a plain number and needs nothing of this
  // layer when it runs.
  const int next = record_.next;
  const Leaving leaving{.stopActions = record_.nextAsHome,
                        .selectionSound = record_.nextAsHome,
                        .music = record_.leavingMusic};
  leaveScreen(*this, leaving, [next] {
    // Both a record with next 0 and a station number that yields no scene end at the map.
    Scene* scene = next == 0 ? nullptr : createSceneForStation(next);
    return scene ? scene : GamePlaySceneSelection::createScene();
  });
}

void StationFrame::finishStation() {
  // Stopped before the popup opens, so no hint plays during the reward. The buttons may be null
  // here, and once hidden they no longer answer touches that pass through the popup.
  guidance_.stop();
  if (homeButton_) homeButton_->setVisible(false);
  if (nextButton_) nextButton_->setVisible(false);
  hideSoundBtn();
  if (LevelUp* popup = LevelUp::createLevelUp(nullptr, this, record_.number)) {
    addChild(popup, kPopupZ);
    popup->showLevel();
  }
}
