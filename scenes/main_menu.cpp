/*
 * Builds the title screen and runs it from entry to exit. init prepares the edge box, the
 * listeners and the scene document while the button and title timelines stay paused. onEnter
 * starts the music and writes the settings, and onEnterTransitionDidFinish sets the animations
 * going. Touches arrive in onTouchBegan, which tests two plain nodes by their boxes: one opens the
 * store page, the other goes through startGame to the station map.
 */
#include "scenes/main_menu.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/texture_cache.h"
#include "promo/ndk_helper.h"
#include "scenes/leave_screen.h"
#include "scenes/main_ad.h"
#include "scenes/node_hit.h"
#include "scenes/scene_factory.h"
#include "scenes/selection.h"
#include "scenes/sound_paths.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "MainMenu.csb";
constexpr const char* kWelcomeSound = "sounds/welcome.mp3";
constexpr const char* kStarBurstFile = "particles/starsExplosion.plist";
constexpr Vec2 kStarBurstPosition{182, 526};
constexpr int kStarBurstZ = 6;
constexpr float kEdgeBoxExtraHeight = 200;
constexpr float kEdgeWidth = 3;
// Above the scene node at 0 and the star burst at 6, so the overlay covers both.
constexpr int kPromotionOverlayZ = 30;

}  // namespace

// The edge box is handed to the physics world here, because init runs before the layer belongs to
// a scene. If the layer failed to build, the scene is still returned, without a layer.
Scene* MainMenu::createScene() {
  Scene* scene = Scene::createWithPhysics();
  MainMenu* layer = create();
  if (layer && scene->getPhysicsWorld()) scene->getPhysicsWorld()->addBody(layer->edgeBox());
  return sceneWithLayer(scene, layer);
}

MainMenu* MainMenu::create() {
  return createInitialised<MainMenu>();
}

bool MainMenu::init() {
  if (!Layer::init()) return false;
  // Emptied before loadSceneNode, so the cache drops the pictures of the screen before and then
  // fills with this menu's own.
  TextureCache::instance().removeAllTextures();
  addEdgeBox();
  addListeners();
  // The station map starts its pointer at the first station after every visit here.
  SettingsStore::shared().setInt(keys::kHandPointerPosition, 0);
  loadSceneNode();
  starBurst_ = ParticleSystem::create(kStarBurstFile);
  starBurst_->setPosition(kStarBurstPosition);
  starBurst_->stopSystem();
  addChild(starBurst_, kStarBurstZ);
  return true;
}

// The box is centred on its node, so placing the node at half the box size puts the left and
// bottom edges on the screen's edges, with all the extra height above the top. With a visible size
// of 960 x 640 the box is 960 x 840, centred at (480, 420), and reaches from y 0 to y 840.
void MainMenu::addEdgeBox() {
  const Size visible = Director::instance().getVisibleSize();
  const Size box(visible.width, visible.height + kEdgeBoxExtraHeight);
  edgeBox_ = PhysicsBody::createEdgeBox(box, PhysicsMaterial{}, kEdgeWidth);
  Node* edges = Node::create();
  edges->setPosition(box.width / 2, box.height / 2);
  edges->setPhysicsBody(edgeBox_);
  addChild(edges);
}

void MainMenu::addListeners() {
  listenForAcceleration();
  listenForTouches();
}

void MainMenu::loadSceneNode() {
  sceneNode_ = SceneDocuments::createNode(kSceneFile);
  sceneNode_->setPosition(480, 320);
  sceneNode_->setAnchorPoint({0.5f, 0.5f});
  addChild(sceneNode_, 0);
  sceneTimeline_ = SceneDocuments::runTimelinePaused(sceneNode_, kSceneFile);
  // This animation loops from the start. The timelines loaded below wait for
  // onEnterTransitionDidFinish.
  sceneTimeline_->play("cloudeMove", true);

  // The three lookups search under sceneNode_, so they must come after it is created.
  moreFun_ = loadAnimatedChild("moreFun", "MoreFun.csb", moreFunTimeline_);
  title_ = loadAnimatedChild("Title", "MainTitle.csb", titleTimeline_);
  play_ = loadAnimatedChild("Play", "MainPlay.csb", playTimeline_);
  // The cast gives null when "star" is absent or is not a particle system, so playStar_ is tested
  // before each use. It is stopped here and held back until startGame.
  playStar_ = dynamic_cast<ParticleSystem*>(childNamed(play_, "star"));
  if (playStar_) playStar_->stopSystem();

  girls_[0] = loadDancingGirl(sceneNode_, "Girl1", "MainGirl1.csb");
  girls_[1] = loadDancingGirl(sceneNode_, "Girl2", "MainGirl2.csb");
}

// The caller's Ref receives the timeline and keeps it alive, while the returned node is a plain
// pointer that relies on the scene tree.
Node* MainMenu::loadAnimatedChild(const char* name, const char* file, Ref<Timeline>& timeline) {
  Node* child = childNamed(sceneNode_, name);
  timeline = SceneDocuments::runTimelinePaused(child, file);
  return child;
}

// The steps have an order: the overlay is created before the two writes that follow it, and
// loadAd::onEnter runs last, when the settings are already in place. A null overlay is allowed,
// and the menu then shows without it.
void MainMenu::onEnter() {
  playbackGroundMusic(sounds::kMusic);
  addSoundButton(60, 550, this);
  SettingsStore& store = SettingsStore::shared();
  store.setBool(keys::kBannerAllowed, true);
  // Made here, not when the menu is built: its document requests go out now, so their answers
  // come after the writes below rather than being overwritten by them.
  mainAd* overlay = mainAd::createmainAd(nullptr, this);
  store.setBool(keys::kIsAdShowing, false);
  store.setBool(keys::kIsOnMain, true);
  SendMessageWithParams("hideAd", nullptr);
  setScaleY(1.0f);
  if (overlay) addChild(overlay, kPromotionOverlayZ);
  loadAd::onEnter();
}

void MainMenu::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  playEffect(kWelcomeSound);
  // After one second the buttons, the title and the first girl start together. The second girl has
  // her own routine, which is not held back by this delay.
  runAction(Sequence::create({DelayTime::create(1), CallFunc::create([this] {
                                playTimeline_->play("playAni", true);
                                moreFunTimeline_->play("moreAni", true);
                                titleTimeline_->play("TitleAni", true);
                                girls_[0].moves->play("MainAni", true);
                              })}));
  runAction(danceRoutine(girls_[1].moves));
}

// A locked screen refuses the touch outright. The point is first brought into this layer's space,
// which is the space buttonAnswers expects. A touch on the play button returns false once
// startGame has begun; other touches return true.
bool MainMenu::onTouchBegan(Touch* touch, Event*) {
  if (!isSceneTouchEnable()) return false;
  const Vec2 point = convertTouchToNodeSpace(touch->getLocation());
  if (buttonAnswers(this, moreFun_, point)) {
    stopAllEffect();
    playEffect(sounds::kSelection);
    UrlOpener::shared().openUrl(kMakerStoreLink);
  }
  if (buttonAnswers(this, play_, point)) {
    startGame();
    return false;
  }
  return true;
}

// leaveScreen gets no scene to build, so the change of scene is made by the callback below, one
// second later.
void MainMenu::startGame() {
  // The change of scene waits for the star burst.
  leaveScreen(*this, {}, nullptr);
  if (playStar_) playStar_->resetSystem();
  // The wait runs on play_ and not on the layer, so it is separate from the layer's own actions,
  // which the callback stops before it runs the new scene.
  play_->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([this] {
                                       stopAllActions();
                                       unscheduleAllCallbacks();
                                       runScene(GamePlaySceneSelection::createScene());
                                     })}));
}

// A cancelled touch takes the same path as a finished one, so both clean up alike.
void MainMenu::onTouchCancelled(Touch* touch, Event* event) {
  onTouchEnded(touch, event);
}
