/*
 * Takes a girl through a hair treatment: shampoo, hand, shower, towel, brush, scissor, comb, then
 * four curlers in any order. init finds the nodes and builds one board row per tool; the steps
 * that end a row arm the next, so the order of play lies in those arm calls. Tap tools play a
 * movement on the scene timeline, while rub tools are carried over the head, sharing one sound
 * flag and one hint timeline. Landed curlers are counted, and the last one starts the finale,
 * which opens the reward. busy_ is set from a landing until its steps have run, or to the end of
 * the finale.
 */
#include "stations/hair_style.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/step_sequence.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

constexpr const char* kGirlFile = "hairSalonGirlZelkar.csb";
constexpr const char* kCurtainsFile = "Curtains_Zelkar.csb";
constexpr const char* kHintFile = "indication.csb";

// The button row's particle systems, in its order.
constexpr std::size_t kBurst = 0;
constexpr std::size_t kTrail = 1;

// Where the rub tools glide back to when they are let go or done.
constexpr Vec2 kHandRest{481, 492};
constexpr Vec2 kTowelRest{627.37f, 172.92f};
constexpr Vec2 kBrushRest{885.82f, 227.86f};
constexpr Vec2 kCombRest{762.7f, 107.39f};
constexpr double kGoBackSeconds = 0.2;
constexpr double kIdleAgainAfter = 0.2;

// Indexed by curler, like the landing places below: curler 2 rests at (522, 117) and lands at
// (613, 497).
constexpr std::array<Vec2, GamePlaySceneHairStyle::kCurlers> kTrayPlaces{
    {{183, 117}, {363, 117}, {522, 117}, {742, 117}}};
// Two curlers share each side of the head.
constexpr std::array<Vec2, GamePlaySceneHairStyle::kCurlers> kLandingPlaces{
    {{412, 489}, {412, 489}, {613, 497}, {613, 497}}};
constexpr double kLandingSeconds = 0.4;
constexpr double kCurlerGoBackSeconds = 0.2;
constexpr double kHintAgainAfter = 0.5;

// The layer's own fades in the wash and the cut act on a layer that draws nothing; opacity
// cascades here, so they are the pauses they amount to on screen.
constexpr double kWashPause = 0.5;
constexpr double kCutPause = 1.0;

// Takes null, because findNodes gets its systems by a dynamic cast, which gives null for a node of
// another type.
void restart(ParticleSystem* system) {
  if (system) system->resetSystem();
}

// Takes null for the same reason, and because the towel has no effect of its own.
void stop(ParticleSystem* system) {
  if (system) system->stopSystem();
}

}  // namespace

const StationRecord kHairStyleRecord{
    .number = 3,
    .createScene = &GamePlaySceneHairStyle::createScene,
    .sceneFile = "hairSalonZelkar.csb",
    .buttons = ButtonRow{{50, 540},
                         {900, 540},
                         std::nullopt,
                         {140, 540},
                         {{"particles/explosion.plist", {480, 320}, 5},
                          {"particles/tinyExp.plist", {480, 320}, 6}}},
    .exitMenuZ = 30,
    .homePointer = 3,
    .next = 4,
    .nextAsHome = true,
    .trail = kTrail,
    // Home and next leave; the remaining tests still run, as they always have.
    .frameButtonsEndTouch = false,
};

bool GamePlaySceneHairStyle::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  rubSoundOn_ = busy_ = false;
  curlersPlaced_ = 0;
  playbackGroundMusic(sounds::kMusic);
  loadButtonRow();
  loadParticles();
  loadScene();
  findNodes();
  hint_ = SceneDocuments::createNode(kHintFile);
  addChild(hint_, 0);
  hintTimeline_ = SceneDocuments::runTimelinePaused(hint_, kHintFile);
  // Comes last: the rows and their steps take the nodes, the timelines and the hint as they stand
  // now, so findNodes and the hint's creation have to be done.
  addTools();
  return true;
}

void GamePlaySceneHairStyle::findNodes() {
  auto* found = &childOrStandIn;
  auto particles = [](Node* node) { return dynamic_cast<ParticleSystem*>(node); };
  Node* scene = sceneNode();

  shineStars_ = particles(found(scene, "shineStars"));
  // The particle systems are held still from the start; steps and rubbing start them when they are
  // wanted.
  stop(shineStars_);
  Node* girl = found(scene, "girl");
  girlTimeline_ = SceneDocuments::runTimelinePaused(girl, kGirlFile);
  hairFall_ = particles(found(scene, "hairFall"));
  stop(hairFall_);
  shower_ = found(scene, "shower");
  towel_ = found(scene, "towel");
  openTowel_ = found(scene, "towel1");
  openTowel_->setVisible(false);
  headDummy_ = found(scene, "headDummy");
  bubbles_ = particles(found(scene, "bubbles"));
  stop(bubbles_);
  brush_ = found(scene, "brush");
  hand_ = found(scene, "handRub");

  Node* hairBone = childAtPath(girl, {"mainBone", "BodyBone", "faceBone", "hairBone"});
  // Without the bone path the overlays and worn curlers are looked up under the girl herself.
  if (!hairBone) hairBone = girl;
  waterDrops_ = found(hairBone, "waterDrops");
  mask_ = found(hairBone, "mask");
  hairStraight_ = found(hairBone, "HairStraight");
  hairCurl_ = found(hairBone, "HairCurl");
  hairCut1_ = found(hairBone, "hairCut1");
  hairCut2_ = found(hairBone, "hairCut2");
  foam_ = found(hairBone, "mask_0");
  shampoo_ = found(scene, "shampoo");
  scissor_ = found(scene, "scissor");
  comb_ = found(scene, "comb");
  // A curler exists twice, once on the tray and once in the hair under the same name, and only one
  // of the two is shown at a time. Names count from 1 and the arrays from 0, so index 0 takes
  // number 1.
  for (int i = 0; i < kCurlers; ++i) {
    const std::string name = numbered("roller", i + 1);
    trayCurlers_[i] = found(scene, name);
    wornCurlers_[i] = found(hairBone, name);
    wornCurlers_[i]->setVisible(false);
  }
  curtainsTimeline_ = SceneDocuments::runTimelinePaused(found(scene, "curtains"), kCurtainsFile);
}

void GamePlaySceneHairStyle::onEnter() {
  hookLoadingScreen();
  stop(bubbles_);
  // The overlays start out transparent: the hand brings up the foam, the shower the drops and the
  // brush the mask.
  for (Node* overlay : {waterDrops_, mask_, foam_}) overlay->setOpacity(0);
  openTowel_->setVisible(false);
  StationFrame::onEnter();
}

void GamePlaySceneHairStyle::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  stopAllEffect();
  // The waits add up to 3.6 seconds (2.0, 0.3 and 1.3) before the shampoo is armed.
  Steps()
      .wait(2.0)
      .sound("sounds/hairStyle/speaking/start.mp3")
      .play(girlTimeline_, "breathing", true)
      .play(curtainsTimeline_, "CurtinAni", true)
      .wait(0.3)
      .play(sceneTimeline(), "btnCome1")
      .wait(1.3)
      .play(sceneTimeline(), "shampoAni", true)
      .arm(board_, kShampoo)
      .runOn(this);
}

// Gives steps to splice in with then(). They leave the girl in her reaction, so the caller has to
// put her back to breathing afterwards.
Steps GamePlaySceneHairStyle::react() const {
  return Steps().play(girlTimeline_, "MakeupAni0").expression();
}

// Pausing on the tool's frame also ends the idle loop that was running on the scene timeline.
void GamePlaySceneHairStyle::answer(int frame) {
  playEffect(sounds::kSelection);
  sceneTimeline()->gotoFrameAndPause(frame);
}

// Row order and play order differ. The brush's row comes before the shower's and the towel's, yet
// the brush is armed by the towel's steps. To change the order of play, change the arm calls;
// moving a row breaks the check in add.
void GamePlaySceneHairStyle::addTools() {
  Timeline* salon = sceneTimeline();
  Timeline* girl = girlTimeline_.get();
  const Steps sparkle = Steps().burst(shineStars_).sound(sounds::kCompletion);

  // Rows in the order the touch tests take them: shampoo, hand, brush, shower, towel, scissor,
  // comb, then the curlers.
  addTapTool(kShampoo, shampoo_, 70, "shampoMove",
             Steps()
                 .wait(kWashPause)
                 .sound("sounds/hairStyle/drops.mp3", true)
                 .wait(4.0)
                 .stopEffects()
                 .wait(1.0)
                 .then(sparkle)
                 .wait(0.9)
                 .play(salon, "handAni", true)
                 .arm(board_, kHand));

  // The foam is built up by rubbing. The hand disappears as soon as the count is done, and the
  // shower is armed 2.2 seconds later (0.2 for the glide and 2.0 for the reaction).
  addRubTool(kHand,
             {.tool = hand_,
              .rest = kHandRest,
              .frame = 310,
              .meets = Meets::ToolBox,
              .counter = {headDummy_, foam_, {{Rub::Fill, 230}}, 255},
              .loopSound = "sounds/hairStyle/soap.mp3",
              .effect = bubbles_,
              .hintOnPickUp = false,
              .clearHintOnLetGo = true,
              .idleAnimation = "handAni"},
             {.onDone = [this] { hand_->setVisible(false); },
              .done = Steps()
                          .wait(kGoBackSeconds)
                          .sound("sounds/hairStyle/ma.mp3")
                          .then(react())
                          .wait(2.0)
                          .play(girl, "breathing", true)
                          .play(salon, "showerAni1", true)
                          .arm(board_, kShower)
                          .sound("sounds/hairStyle/speaking/shower.mp3")});

  // The mask overlay goes through two stages here, a fill and then a clear, before the tool is
  // done. The scissor follows after 0.2 + 2.0 + 2.0 = 4.2 seconds of waiting.
  addRubTool(kBrush,
             {.tool = brush_,
              .rest = kBrushRest,
              .frame = 710,
              .meets = Meets::ToolBox,
              .counter = {headDummy_, mask_, {{Rub::Fill, 219}, {Rub::Clear, 21}}, 0},
              .loopSound = "sounds/hairStyle/soap.mp3",
              .effect = bubbles_,
              .hintOnPickUp = true,
              .clearHintOnLetGo = true,
              .idleAnimation = "brushAni"},
             {.done = Steps()
                          .wait(kGoBackSeconds)
                          .sound("sounds/hairStyle/1st-time-towel-use.mp3")
                          .then(react())
                          .wait(2.0)
                          .play(girl, "breathing", true)
                          .play(salon, "btnCome2")
                          .wait(2.0)
                          .play(salon, "scissorAni", true)
                          .arm(board_, kScissor)
                          .sound("sounds/hairStyle/speaking/Scissor.mp3")});

  // The drops come up as the foam goes, both over 5 seconds, and the drops stay on the hair for
  // the towel to clear. The looping water sound starts at the touch, so these steps have to end it
  // with stopEffects.
  addTapTool(kShower, shower_, 360, "showerMove1",
             Steps()
                 .wait(1.5)
                 .fadeIn(waterDrops_, 5.0)
                 .fadeOut(foam_, 5.0)
                 .sound("sounds/hairStyle/speaking/shower.mp3")
                 .wait(5.0)
                 .stopEffects()
                 .wait(1.0)
                 .burst(shineStars_)
                 .sound("sounds/star-particles-2.mp3")
                 .wait(0.5)
                 .play(salon, "towelAni1", true)
                 .arm(board_, kTowel)
                 .sound("sounds/hairStyle/speaking/1st-time-towel-use.mp3"),
             "sounds/hairStyle/shower.mp3");

  // The folded towel on the shelf is what the finger finds; the open towel is what it carries.
  addRubTool(kTowel,
             {.tool = openTowel_,
              .rest = kTowelRest,
              .frame = 660,
              .meets = Meets::ToolBox,
              .counter = {headDummy_, waterDrops_, {{Rub::Clear, 21}}, 0},
              .loopSound = "sounds/hairStyle/towel.mp3",
              .effect = nullptr,
              .hintOnPickUp = true,
              .clearHintOnLetGo = false,
              .idleAnimation = "towelAni1"},
             {.hitNode = towel_,
              .onTouch =
                  [this] {
                    openTowel_->setVisible(true);
                    towel_->setVisible(false);
                  },
              .onLetGo =
                  [this] {
                    // An early release folds the towel at once. The done steps wait out the 0.2
                    // second glide before the same swap, so the open towel is seen going home.
                    openTowel_->setVisible(false);
                    towel_->setVisible(true);
                  },
              .onDone = [this] { playEffect("sounds/makeup/1.mp3"); },
              .done = Steps()
                          .wait(kGoBackSeconds)
                          .hide(openTowel_)
                          .show(towel_)
                          .then(react())
                          .wait(2.0)
                          .play(girl, "breathing", true)
                          .wait(0.1)
                          .play(salon, "brushAni", true)
                          .arm(board_, kBrush)});

  // The snipping sound loops and the loose hair falls until the cut ends after 4.1666 seconds;
  // then both are stopped and the two uncut pieces are hidden.
  addTapTool(kScissor, scissor_, 820, "scissorMove",
             Steps()
                 .wait(kCutPause)
                 .sound("sounds/hairStyle/scissor.mp3", true)
                 .burst(hairFall_)
                 .wait(4.1666)
                 .hide(hairCut1_)
                 .hide(hairCut2_)
                 .stopEffects()
                 .stopEmitting(hairFall_)
                 .wait(1.0)
                 .then(sparkle)
                 .wait(0.9)
                 .then(react())
                 .play(girl, "breathing", true)
                 .play(salon, "combAni", true)
                 .arm(board_, kComb));

  // The curlers are armed together, so the player may take them in any order.
  Steps armCurlers;
  for (int i = 0; i < kCurlers; ++i) armCurlers.arm(board_, kFirstCurler + i);
  // The comb has no overlay to work on: its count runs on the head dummy's own opacity, which
  // onCount reads. It is tested by the finger's point instead of the tool's box, and with no idle
  // animation nothing restarts after an early release.
  addRubTool(kComb,
             {.tool = comb_,
              .rest = kCombRest,
              .frame = 1080,
              .meets = Meets::FingerPoint,
              .counter = {headDummy_, headDummy_, {{Rub::Clear, 51}}, 0},
              .loopSound = "sounds/hairStyle/comb.mp3",
              .effect = hairFall_,
              .hintOnPickUp = true,
              .clearHintOnLetGo = true,
              .idleAnimation = nullptr},
             {.onCount =
                  [this] {
                    // The last tangles go with the loose ends.
                    if (headDummy_->getOpacity() < 60) {
                      hairCut1_->setVisible(false);
                      hairCut2_->setVisible(false);
                    }
                  },
              .done = Steps()
                          .sound("sounds/ready/speaking/hair-mask-done.mp3")
                          .wait(kGoBackSeconds)
                          .wait(0.4)
                          .then(react())
                          .wait(2.0)
                          .play(girl, "breathing", true)
                          .play(salon, "comBdone")
                          .wait(1.5)
                          .play(hintTimeline_, "indication2", true)
                          .then(armCurlers)});

  for (int i = 0; i < kCurlers; ++i) addCurler(i);
}

// Steps arm rows by the Tool value, so a row has to land on the index of its tool.
void GamePlaySceneHairStyle::add([[maybe_unused]] Tool tool, ToolRow row) {
  [[maybe_unused]] const int added = board_.add(std::move(row));
  assert(added == tool && "tools are added in the touch tests' order");
}

// The touch first parks the scene timeline on the tool's frame, then plays the tool's movement
// once on that same timeline. A loopSound goes on until the done steps stop the effects.
void GamePlaySceneHairStyle::addTapTool(Tool tool, Node* node, int frame, const char* animation,
                                        Steps done, const char* loopSound) {
  add(tool, {.node = node,
             .onTouch =
                 [this, frame, animation, loopSound] {
                   answer(frame);
                   sceneTimeline()->play(animation, false);
                   if (loopSound) playEffect(loopSound, true);
                 },
             .done = std::move(done)});
}

// The caller's row holds only what is special to the tool; the rest is filled in here. The hooks
// capture rub by value, because the argument is a temporary that is gone long before a touch
// comes.
void GamePlaySceneHairStyle::addRubTool(Tool tool, const RubTool& rub, ToolRow row) {
  row.node = rub.tool;
  row.gesture = Gesture::Rub;
  row.restPosition = rub.rest;
  row.meets = rub.meets;
  row.rubs = {rub.counter};
  row.letGo = row.whenDone = GoBack::Glide;
  row.glideSeconds = kGoBackSeconds;
  // The tool's own hook is moved into the new one before the assignment replaces it. It may be
  // empty, so it is tested before the call; the let-go and done hooks below work the same way.
  row.onTouch = [this, rub, picked = std::move(row.onTouch)] {
    answer(rub.frame);
    if (picked) picked();
    if (rub.hintOnPickUp) hintTimeline_->play("indication1", false);
  };
  row.onMove = [this, rub](bool over) { overHead(rub, over); };
  row.onLetGo = [this, rub, letGo = std::move(row.onLetGo)] {
    stopRubbing(rub);
    if (rub.clearHintOnLetGo) hintTimeline_->gotoFrameAndPause(0);
    if (letGo) letGo();
  };
  if (rub.idleAnimation) {
    row.afterLetGo = Steps().wait(kIdleAgainAfter).play(sceneTimeline(), rub.idleAnimation, true);
  }
  row.onDone = [this, rub, done = std::move(row.onDone)] {
    // Has to come before the chime, as it stops every effect that is playing.
    stopRubbing(rub);
    playEffect(sounds::kCompletion);
    restart(shineStars_);
    if (done) done();
  };
  add(tool, std::move(row));
}

// Runs on the moves of a carried tool. The flag keeps the loop from being started again on each
// move, and the effect is restarted only once it has run out. Leaving the head stops nothing:
// sound and effect go on until stopRubbing.
void GamePlaySceneHairStyle::overHead(const RubTool& rub, bool over) {
  if (!over) return;
  hintTimeline_->gotoFrameAndPause(0);
  if (!rubSoundOn_) {
    rubSoundOn_ = true;
    playEffect(rub.loopSound, true);
  }
  if (rub.effect && !rub.effect->isActive()) rub.effect->resetSystem();
}

void GamePlaySceneHairStyle::stopRubbing(const RubTool& rub) {
  stopAllEffect();
  // The loop was stopped with the other effects, so the flag is cleared to let the next rub start
  // it again.
  rubSoundOn_ = false;
  stop(rub.effect);
}

// A curler has no done steps in its row, because what follows depends on how many have landed;
// curlerLanded decides that.
void GamePlaySceneHairStyle::addCurler(int index) {
  Node* curler = trayCurlers_[index];
  add(static_cast<Tool>(kFirstCurler + index),
      {.node = curler,
       .gesture = Gesture::Drag,
       .restPosition = kTrayPlaces[index],
       .meets = Meets::FingerPoint,
       .targets = {headDummy_},
       .letGo = GoBack::Glide,
       .glideSeconds = kCurlerGoBackSeconds,
       .onTouch =
           [this] {
             playEffect(sounds::kSelection);
             hintTimeline_->gotoFrameAndPause(0);
           },
       .onLetGo = [this] { hintTimeline_->gotoFrameAndPause(0); },
       .afterLetGo = Steps().wait(kHintAgainAfter).play(hintTimeline_, "indication1", true),
       .onDone = [this, index] { curlerLanded(index); }});
}

void GamePlaySceneHairStyle::curlerLanded(int index) {
  ++curlersPlaced_;
  hintTimeline_->gotoFrameAndPause(0);
  busy_ = true;
  // Run on the curler, since the move acts on the node that runs the steps. The tray curler is
  // swapped for the worn one only after it has reached the head.
  Steps()
      .moveThrough({kLandingPlaces[index]}, kLandingSeconds)
      .hide(trayCurlers_[index])
      .show(wornCurlers_[index])
      .sound("sounds/hairStyle/decoration-apply.mp3")
      .burst(particle(kBurst))
      .expression()
      .wait(1.0)
      .call(this,
            [](GamePlaySceneHairStyle* salon) {
              // The count went up at the landing: after the third curler 3 < 4 brings the hint
              // back, after the fourth the finale runs, on the salon this time.
              if (salon->curlersPlaced_ < kCurlers) {
                salon->busy_ = false;
                salon->hintTimeline_->play("indication1", true);
              } else {
                salon->finale().runOn(salon);
              }
            })
      .runOn(trayCurlers_[index]);
}

// The busy flag stays set until the popup opens: the clock runs while the curls set.
Steps GamePlaySceneHairStyle::finale() {
  Steps finale;
  // Happens at once, while the steps are still being put together, not as one of them.
  for (int i = 0; i < kCurlers; ++i) board_.disarm(kFirstCurler + i);
  finale.play(sceneTimeline(), "timeClock")
      .wait(7.4)
      .play(sceneTimeline(), "clockGo")
      .sound(sounds::kCompletion)
      .show(hairCurl_)
      .hide(hairStraight_);
  // Reverses the swap made at each landing, now that the curls are showing.
  for (int i = 0; i < kCurlers; ++i) finale.show(trayCurlers_[i]).hide(wornCurlers_[i]);
  // With the clock's 7.4 seconds, the waits come to 13.1 seconds before the popup (7.4, 1.0, 2.0,
  // 1.0 and 1.7).
  return finale.wait(1.0)
      .then(react())
      .wait(2.0)
      .play(girlTimeline_, "breathing", true)
      .wait(1.0)
      .wait(1.7)
      .call(this, [](GamePlaySceneHairStyle* salon) {
        salon->busy_ = false;
        // Home and next are shrunk to nothing before the station finishes; either may be null.
        for (Node* button :
             {static_cast<Node*>(salon->homeButton()), static_cast<Node*>(salon->nextButton())}) {
          if (button) button->setScale(0);
        }
        salon->finishStation();
      });
}

void GamePlaySceneHairStyle::touchMoved(Vec2 point) {
  // When the board answers true to the move, the finger's trail stops emitting.
  if (board_.moved(point)) stop(touchTrail());
}
