#include "stations/spa.h"

#include <cassert>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "scenes/sound_paths.h"
#include "stations/expression_sound.h"
#include "stations/station_nodes.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

// The tools in the order the touch tests go through them; each row arms the next step's.
enum Tool : int {
  kFaceButton0,
  kFaceButton1,
  kShower0,
  kShower1,
  kTowel0,
  kTowel1,
  kCottonStick,
  kSteamer,
  kPimpleRemover,
  kDarkCircle0,
  kDarkCircle1,
  kToolCount,
};

// The button row's particle systems, in its order.
constexpr std::size_t kBurst = 0;
constexpr std::size_t kTrail = 1;

constexpr const char* kRubbingSound = "sounds/rubbing-sound.mp3";
constexpr const char* kTowelSound = "sounds/rubbing.mp3";
constexpr const char* kShowerSound = "sounds/showerrun.mp3";
constexpr const char* kSteamerSound = "sounds/steamer.mp3";
constexpr const char* kPimpleSound = "sounds/hair-pin-select.mp3";

struct RestPlace {
  Vec2 position;
  float scale;
};
constexpr std::array<RestPlace, 2> kFaceButtonRest{
    {{{53.65f, 477.7f}, 0.6f}, {{64, 74.64f}, 0.8f}}};
constexpr RestPlace kTowelRest{{58.8f, 221.92f}, 0.25f};
constexpr Vec2 kCottonStickRest{745.52f, 107.23f};
constexpr Vec2 kDarkCircleRemoverRest{51.82f, 147.96f};
constexpr float kCarriedFaceButtonScale = 1.0f;
constexpr float kCarriedTowelScale = 0.8f;

// A face mask is rubbed on until its overlay reaches 240, then shows in full; the towel and the
// cotton stick rub until their overlay falls below 21, then it is gone.
constexpr uint8_t kMaskOn = 240;
constexpr uint8_t kWiped = 21;
constexpr int kSoundEvery = 40;
constexpr double kRefuseAfterLetGo = 0.5;
constexpr double kHintAgain = 0.5;  // a let-go tool's hint starts again after this

constexpr int kEarRestFrame = 80;  // the ear corner with every tool in its place
constexpr std::size_t kWater = 2;  // the face item the shower brings and the towel dries

}  // namespace

const StationRecord kSpaRecord{
    .number = 2,
    .createScene = &GamePlaySceneSpa::createScene,
    .sceneFile = "spa.csb",
    .girlFile = "spaGirl.csb",
    .girlTimelines = 2,  // breathing, then the make-up reactions
    .buttons = ButtonRow{.home = {60, 580},
                         .next = {890, 580},
                         .sound = {150, 580},
                         .particles = {{"particles/endScene.plist", {480, 320}, 5},
                                       {"particles/moveParticle.plist", {480, 320}, 6},
                                       // built stopped; this station never starts it
                                       {"particles/dressExp.plist", {510, 50}, 6}}},
    .exitMenuZ = 100,
    .homePointer = 2,
    .next = 3,
    .trail = kTrail,
};

bool GamePlaySceneSpa::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  loadScene();
  Node* back = childOrStandIn(sceneNode(), "BackBg");
  backTimeline_ = SceneDocuments::runTimelinePaused(back, "spaBack.csb");
  backTimeline_->play("BackAni", true);
  loadGirl();
  findFaceNodes();
  findSpaNodes();
  findEarCornerNodes();
  LoadButton();
  addTools();  // the rows name the particle systems LoadButton builds
  return true;
}

void GamePlaySceneSpa::findFaceNodes() {
  // Without the face bone the stand-ins hang on the girl, which owns them for the visit.
  Node* face = childAtPath(girl(), {"MainBone", "BodyBone", "faceBone"});
  if (!face) face = girl();
  for (int n = 0; n < 4; ++n) pimples_[n] = childOrStandIn(face, numbered("pimple", n));
  for (int n = 0; n < 3; ++n) faceItems_[n] = childOrStandIn(face, numbered("faceitem", n));
  for (int n = 0; n < 2; ++n) darkCircles_[n] = childOrStandIn(face, numbered("darkcircle", n));
}

void GamePlaySceneSpa::findSpaNodes() {
  faceZone_ = childOrStandIn(sceneNode(), "facedummyitem");
  towel_ = childOrStandIn(sceneNode(), "towel");
  shower_ = childOrStandIn(sceneNode(), "shower");
  for (int n = 0; n < 2; ++n) faceButtons_[n] = childOrStandIn(sceneNode(), numbered("btn", n));
}

void GamePlaySceneSpa::findEarCornerNodes() {
  earCorner_ = childOrStandIn(sceneNode(), "EarcleaningBg");
  earTimeline_ = SceneDocuments::runTimelinePaused(earCorner_, "spaEarworking.csb");
  dust_ = childOrStandIn(earCorner_, "dust");
  darkCircleRemover_ = childOrStandIn(earCorner_, "Darkcircleremover");
  for (int n = 0; n < 3; ++n) earTools_[n] = childOrStandIn(earCorner_, numbered("item", n));
  for (int n = 0; n < 2; ++n) {
    darkCircleZones_[n] = childOrStandIn(sceneNode(), numbered("darkcircles", n));
  }
}

void GamePlaySceneSpa::addTools() {
  // In the touch tests' order, which the enum follows.
  const ToolRow rows[] = {
      faceButtonRow(0),   faceButtonRow(1), showerRow(0),     showerRow(1),
      towelRow(0),        towelRow(1),      cottonStickRow(), steamerRow(),
      pimpleRemoverRow(), darkCircleRow(0), darkCircleRow(1),
  };
  static_assert(std::extent_v<decltype(rows)> == kToolCount, "one row per tool");
  for (const ToolRow& row : rows) {
    [[maybe_unused]] const int tool = board_.add(row);
    assert(tool == &row - rows && "the rows are numbered as the tools");
  }
}

// Steps 1 and 4: a face button carried onto the face and rubbed until its mask is on.
ToolRow GamePlaySceneSpa::faceButtonRow(int n) {
  return {
      .node = faceButtons_[n],
      .gesture = Gesture::Rub,
      .restPosition = kFaceButtonRest[n].position,
      .restScale = kFaceButtonRest[n].scale,
      .carriedScale = kCarriedFaceButtonScale,
      .rubs = {{faceZone_, faceItems_[n], {{Rub::Fill, kMaskOn}}, 255}},
      .rubSound = kRubbingSound,
      .soundEvery = kSoundEvery,
      .letGo = GoBack::Snap,
      .whenDone = GoBack::Snap,
      .refuseSeconds = kRefuseAfterLetGo,
      .onTouch =
          [this, n] {
            playEffect(sounds::kSelection);
            sceneTimeline()->play(numbered("btnEmpty", n), false);
          },
      .afterLetGo = Steps().play(sceneTimeline(), numbered("btnAni", n), true),
      .onDone =
          [this] {
            stopAllEffect();
            playExpression();
          },
      .done = Steps()
                  .wait(0.5)
                  .then(reaction())
                  .wait(2)
                  .play(sceneTimeline(), numbered("ShowerAni", n), true)
                  .arm(board_, kShower0 + n),
  };
}

// Steps 2 and 5: a touch on the shower washes the mask off and wets the face.
ToolRow GamePlaySceneSpa::showerRow(int pass) {
  return {
      .node = shower_,
      .endsTests = false,
      .done = Steps()
                  .play(sceneTimeline(), numbered("ShowerWorking", pass))
                  .sound(kShowerSound, true)
                  .fadeOut(faceItems_[pass], 3.5)
                  .fadeIn(faceItems_[kWater], 3.5)
                  .wait(3.5)
                  .stopEffects()
                  .wait(0.5)
                  .then(expression())
                  .then(reaction())
                  .wait(2)
                  .play(sceneTimeline(), numbered("TowalAni", pass), true)
                  .arm(board_, kTowel0 + pass),
  };
}

// Steps 3 and 6: the towel rubbed over the face until the water is gone.
ToolRow GamePlaySceneSpa::towelRow(int pass) {
  Steps next = pass == 0 ? Steps().play(sceneTimeline(), "btnAni1", true).arm(board_, kFaceButton1)
                         : openEarCorner();
  return {
      .node = towel_,
      .gesture = Gesture::Rub,
      .restPosition = kTowelRest.position,
      .restScale = kTowelRest.scale,
      .carriedScale = kCarriedTowelScale,
      .rubs = {{faceZone_, faceItems_[kWater], {{Rub::Clear, kWiped}}, 0}},
      .rubSound = kTowelSound,
      .soundEvery = kSoundEvery,
      .letGo = GoBack::Snap,
      .whenDone = GoBack::Snap,
      .onTouch =
          [this, pass] {
            playEffect(sounds::kSelection);
            sceneTimeline()->play(numbered("TowalEmpty", pass), false);
          },
      .afterLetGo =
          Steps().wait(kHintAgain).play(sceneTimeline(), numbered("TowalAni", pass), true),
      .onDone = [this] { stopAllEffect(); },
      .done = Steps().wait(0.5).then(expression()).then(reaction()).wait(2).then(next),
  };
}

// After the second drying: the face tools leave and the ear corner comes in.
Steps GamePlaySceneSpa::openEarCorner() {
  return Steps()
      .play(sceneTimeline(), "Removeitem")
      .wait(1.5)
      .fadeIn(earCorner_, 1)
      .wait(1)
      .play(earTimeline_.get(), "CottonStickCome")
      .wait(1)
      .play(earTimeline_.get(), "itemAni0", true)
      .arm(board_, kCottonStick);
}

// Step 7: the cotton stick rubbed over the dust in the ear until it is gone.
ToolRow GamePlaySceneSpa::cottonStickRow() {
  return {
      .node = earTools_[0],
      .gesture = Gesture::Rub,
      .restPosition = kCottonStickRest,
      .rubs = {{dust_, dust_, {{Rub::Clear, kWiped}}, 0}},
      .rubSound = kTowelSound,
      .soundEvery = kSoundEvery,
      .letGo = GoBack::Snap,
      .whenDone = GoBack::Snap,
      .onTouch =
          [this] {
            playEffect(sounds::kSelection);
            playFromEarRest("itemEmpty0");
          },
      .afterLetGo = Steps().wait(kHintAgain).play(earTimeline_.get(), "itemAni0", true),
      .onDone =
          [this] {
            stopAllEffect();
            playExpression();
          },
      .done = Steps()
                  .wait(0.5)
                  .play(earTimeline_.get(), "RemoveEar")
                  .wait(2.5)
                  .play(earTimeline_.get(), "itemAni1", true)
                  .arm(board_, kSteamer),
  };
}

// Step 8: a touch on the steamer steams the face.
ToolRow GamePlaySceneSpa::steamerRow() {
  return {
      .node = earTools_[1],
      .endsTests = false,  // the pimple remover is tested on the same touch
      .onTouch =
          [this] {
            playEffect(sounds::kSelection);
            playFromEarRest("steamerWorking");
            holdStill();
          },
      .done = Steps()
                  .wait(0.5)
                  .sound(kSteamerSound, true)
                  .wait(3.5)
                  .stopEffects()
                  .play(girlTimeline(0), "Breathing", true)
                  .wait(0.5)
                  .then(reaction())
                  .wait(2)
                  .play(earTimeline_.get(), "itemAni2", true)
                  .arm(board_, kPimpleRemover),
  };
}

// Step 9: a touch on the pimple remover takes the pimples away one by one.
ToolRow GamePlaySceneSpa::pimpleRemoverRow() {
  Steps pimples;
  for (int n = 3; n >= 0; --n) pimples.wait(1.5).hide(pimples_[n]).sound(kPimpleSound);
  return {
      .node = earTools_[2],
      .endsTests = false,
      .onTouch =
          [this] {
            playEffect(sounds::kSelection);
            playFromEarRest("PimpleremoverWorking");
            holdStill();
          },
      .done = Steps()
                  .then(pimples)
                  .play(girlTimeline(0), "Breathing", true)
                  .wait(1)
                  .burst(particle(kBurst))
                  .play(girlTimeline(1), "MakeupAni1")
                  .then(expression())
                  .wait(2)
                  .play(earTimeline_.get(), "darkToolAni0", true)
                  .arm(board_, kDarkCircle0),
  };
}

// Steps 10 and 11: the remover carried onto a dark circle, which fades at the first touch.
ToolRow GamePlaySceneSpa::darkCircleRow(int pass) {
  Steps next =
      pass == 0 ? Steps().play(earTimeline_.get(), "darkToolAni1", true).arm(board_, kDarkCircle1)
                : finish();
  return {
      .node = darkCircleRemover_,
      .gesture = Gesture::Drag,
      .restPosition = kDarkCircleRemoverRest,
      .targets = {darkCircleZones_[pass]},
      .letGo = GoBack::Snap,
      // no selection sound on this pick-up
      .onTouch = [this, pass] { earTimeline_->play(numbered("darkEmpty", pass), false); },
      .afterLetGo =
          Steps().wait(kHintAgain).play(earTimeline_.get(), numbered("darkToolAni", pass), true),
      .onDone =
          [this, pass] {
            holdStill();
            earTimeline_->play(numbered("DarkWorking", pass), false);
          },
      .done = Steps()
                  .wait(0.5)
                  .fadeOut(darkCircles_[pass], 1.5)
                  .wait(1.5)
                  .stopEffects()
                  .wait(1.5)
                  .then(expression())
                  .play(girlTimeline(0), "Breathing", true)
                  .then(next),
  };
}

// After the second dark circle: a last reaction, the tools leave, the reward popup.
Steps GamePlaySceneSpa::finish() {
  return Steps()
      .burst(particle(kBurst))
      .play(girlTimeline(1), "MakeupAni0")
      .wait(2)
      .play(earTimeline_.get(), "RemoveButton")
      .wait(2)
      .call(this, [](GamePlaySceneSpa* spa) { spa->finishStation(); });
}

Steps GamePlaySceneSpa::expression() {
  return Steps().call(this, [](GamePlaySceneSpa* spa) { spa->playExpression(); });
}

Steps GamePlaySceneSpa::reaction() const {
  return Steps().burst(particle(kBurst)).play(girlTimeline(1), "MakeupAni2");
}

void GamePlaySceneSpa::playExpression() {
  playEffect(randomSpaExpressionSound());
}

void GamePlaySceneSpa::playFromEarRest(const char* animation) {
  earTimeline_->gotoFrameAndPause(kEarRestFrame);
  earTimeline_->play(animation, false);
}

void GamePlaySceneSpa::holdStill() {
  girlTimeline(0)->play("Empty", false);
}

void GamePlaySceneSpa::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  playEffect("sounds/spastart.mp3");
  Steps()
      .wait(3)
      .play(sceneTimeline(), "GridCome")
      .wait(1.5)
      .play(sceneTimeline(), "btnAni0", true)
      .arm(board_, kFaceButton0)
      .runOn(this);
}
