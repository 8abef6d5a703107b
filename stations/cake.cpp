/*
 * Runs the cake station as a chain of touch steps on one board: mix, bake, decorate, then serve
 * three guests. A tapped row starts a timed sequence that usually ends by arming the row to tap
 * next, so progress lives in which rows are armed. init loads the nodes and fills the board,
 * onEnter puts them on the layer and builds the popup, and onEnterTransitionDidFinish arms the
 * first row. A touch is tried on the frame buttons, then the popup, then the board. The popup can
 * take a photo, which leads to the snapshot scene.
 */
#include "stations/cake.h"

#include <cassert>

#include "engine/action/motion_actions.h"
#include "engine/core/log.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
#include "scenes/leave_screen.h"
#include "scenes/photo_capture.h"
#include "scenes/selection.h"
#include "scenes/snapshot.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/tap_step.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

constexpr const char* kKitchenFile = "cakeZelkar.csb";
constexpr const char* kBarFile = "cake_BtnsZelkar.csb";
constexpr const char* kPopupFile = "levelUpMenu.csb";

struct GuestFiles {
  const char* node;
  const char* file;
};
// In serving order: the first, second and third guest.
constexpr GuestFiles kGuests[] = {{"girl1", "cakeGirlZelkar.csb"},
                                  {"boy", "cake_BoyZelkar.csb"},
                                  {"girl2", "cakeGirlZelkar2.csb"}};

constexpr Vec2 kSoundButton{910, 60};
constexpr Vec2 kHomeButton{60, 50};
constexpr Vec2 kCameraButton{1, 1};
constexpr int kHomeZ = 2;
constexpr int kCameraZ = 4;
constexpr int kBurstZ = 5;
constexpr int kTrailZ = 6;
constexpr int kHintZ = 7;
constexpr int kPopupZ = 5;
constexpr Vec2 kCentre{480, 320};
constexpr Vec2 kHintAtOven{783, 355};
constexpr Vec2 kPlateCentre{478, 209};
constexpr double kFlightSeconds = 0.7;
constexpr double kCaptureDelay = 0.5;
constexpr double kSnapshotFadeSeconds = 0.8;

namespace cake {
constexpr const char* kStart = "sounds/cake/speaking/start.mp3";
constexpr const char* kMix = "sounds/cake/speaking/mix-ingrediabts.mp3";
constexpr const char* kBake = "sounds/cake/speaking/bake.mp3";
constexpr const char* kMilkPour = "sounds/cake/milkPour.mp3";
constexpr const char* kEggCrack = "sounds/cake/egg-crack.mp3";
constexpr const char* kCreamPour = "sounds/cake/creamPour.mp3";
constexpr const char* kSaltPouring = "sounds/cake/salt-pouring.mp3";
constexpr const char* kMachineButton = "sounds/cake/button-machine.mp3";
// The asset pack has a file of exactly this name, without an extension.
constexpr const char* kStove = "sounds/cake/stove-1";
constexpr const char* kMicrowave = "sounds/cake/Microwave Sounds.mp3";
constexpr const char* kEat = "sounds/cake/eat.mp3";
constexpr const char* kDrink = "sounds/cake/drink.mp3";
constexpr const char* kCongratulation = "sounds/congradulation.mp3";
}  // namespace cake

// The rows of the tool board, in the order the touch tests run.
enum Tool : int {
  // The values are also row indices on the board, and rows are armed and looked up by them. A row
  // added out of this order would shift the later ones, so that arming one tool would wake
  // another.
  kMilk,
  kEgg,
  kCream,
  kFlour,
  kSugar,
  kStir,
  kPour,
  kBake,
  kDone,
  kFirstBarButton,
  // Choices lie grid by grid: item i of grid g, both counted from 1, is row kFirstChoice + (g - 1)
  // * kCakeItemsPerGrid + (i - 1). Grid 2, item 3 is therefore kCakeItemsPerGrid + 2 rows after
  // the first choice.
  kFirstChoice = kFirstBarButton + kCakeGrids,
  kTick = kFirstChoice + kCakeGrids * kCakeItemsPerGrid,
  kSpoon1,
  kGlass1,
  kSpoon2,
  kGlass2,
  kSpoon3,
  kGlass3,
};

std::string decorationPicture(int grid, int item) {
  return "cake/" + std::to_string(grid) + "/" + std::to_string(item) + ".png";
}

// An ingredient pours: its sound loops from a third of a second in, for the pour's length.
Steps pouring(const char* sound, double seconds) {
  // The sound loops, so without the closing stopEffects it would go on after the pour. For milk,
  // with 3.0 seconds, the stop comes 3.3333 s after the sequence starts.
  return Steps().wait(0.3333).sound(sound, true).wait(seconds).stopEffects();
}

Sprite* namedSprite(const char* picture, const char* name, Vec2 position) {
  Sprite* sprite = Sprite::create(picture);
  sprite->setName(name);
  sprite->setPosition(position);
  return sprite;
}

}  // namespace

const StationRecord kCakeRecord{
    .number = 10,
    .createScene = &GamePlaySceneCake::createScene,
    .sceneFile = kKitchenFile,
    .exitMenuZ = 30,
    .homePointer = 0,
};

// The step builders put pointers to the burst, the hint hand and the timelines into their
// sequences, so buildButtons, the hand and both loaders come first. addKitchenSteps, addDecorating
// and addServing must then keep this order, because it fixes the row indices the Tool values stand
// for.
bool GamePlaySceneCake::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  touchBlocked_ = false;
  addSoundButton(kSoundButton, this);
  buildButtons();
  hintHand_ = Sprite::create("hand-XS.png");
  hintHand_->setName("hintHand");
  loadKitchen();
  loadGuests();
  addKitchenSteps();
  addDecorating();
  addServing();
  return true;
}

void GamePlaySceneCake::buildButtons() {
  burst_ = ParticleSystem::create("particles/explosion.plist");
  trail_ = ParticleSystem::create("particles/tinyExp.plist");
  burst_->setName("burst");
  trail_->setName("trail");
  Sprite* home = namedSprite("home.png", "home", kHomeButton);
  addChild(home, kHomeZ);
  // Never shown here: the capture's completion finds the layer through it.
  Sprite* camera = namedSprite("camera.png", "camera", kCameraButton);
  camera->setVisible(false);
  camera->setScale(0);
  addChild(camera, kCameraZ);
  adoptButtons(home, nullptr, camera);
}

Node* GamePlaySceneCake::part(const std::string& name) {
  return childOrStandIn(kitchen_.get(), name);
}

void GamePlaySceneCake::loadKitchen() {
  kitchen_ = SceneDocuments::createNode(kKitchenFile);
  kitchenTimeline_ = SceneDocuments::createTimeline(kKitchenFile);
  kitchen_->runAction(kitchenTimeline_.get());
  Node* plate = part("plate");
  for (int g = 0; g < kCakeGrids; ++g) {
    // Index g holds the layer of grid g + 1: plateLayers_[0] is "dec1" on the plate. The cast
    // gives null if the node is not a sprite, which is why later uses test the entry.
    plateLayers_[g] = dynamic_cast<Sprite*>(childOrStandIn(plate, "dec" + std::to_string(g + 1)));
    if (plateLayers_[g]) plateLayers_[g]->setVisible(false);
  }
  flyingPiece_ = dynamic_cast<Sprite*>(part("selecItem"));
  if (flyingPiece_) flyingPiece_->setVisible(false);
  tickButton_ = part("tickBtn");
  Node* bar = part("btns");
  // The bar runs its own timeline beside the kitchen's, so it can slide in or go back to frame 0
  // without replacing the segment the kitchen is playing.
  barTimeline_ = SceneDocuments::createTimeline(kBarFile);
  bar->runAction(barTimeline_.get());
}

void GamePlaySceneCake::loadGuests() {
  // The loop runs to the size of guestTimelines_ but also indexes kGuests, so that array must not
  // be the longer one. Index 0 is girl1, 1 the boy, 2 girl2.
  for (std::size_t i = 0; i < guestTimelines_.size(); ++i) {
    guestTimelines_[i] = SceneDocuments::createTimeline(kGuests[i].file);
    part(kGuests[i].node)->runAction(guestTimelines_[i].get());
  }
}

Steps GamePlaySceneCake::burst() const {
  return Steps().burst(burst_.get()).sound(sounds::kCompletion);
}

void GamePlaySceneCake::addKitchenSteps() {
  Timeline* kitchen = kitchenTimeline_.get();
  WeakRef<Sprite> hint(hintHand_.get());
  auto hideHint = [hint] {
    if (Sprite* h = hint.get()) h->setVisible(false);
  };
  const Steps showHint = Steps().call([hint] {
    if (Sprite* h = hint.get()) {
      h->setPosition(kHintAtOven);
      h->setVisible(true);
    }
  });
  auto add = [&]([[maybe_unused]] Tool tool, const char* node, const char* sound,
                 std::optional<int> frame, const char* segment, Steps sequence,
                 std::function<void()> also = {}) {
    // The row is added unarmed; an earlier step arms it by its Tool value, which therefore has to
    // equal the index returned here. Where asserts are compiled out, a misplaced row would go
    // unnoticed.
    [[maybe_unused]] const int row = board_.add(tapStepRow({.node = part(node),
                                                            .sound = sound,
                                                            .timeline = kitchen,
                                                            .snapToFrame = frame,
                                                            .segment = segment,
                                                            .alsoOnTap = std::move(also),
                                                            .endsTests = false,
                                                            .sequence = std::move(sequence)}));
    assert(row == tool && "kitchen rows in the order of the tool list");
  };

  // The waits add up to the moment the egg is armed: 0.3333 + 3.0 for the pour, 0.7777 before the
  // burst and 0.777 after it, about 4.89 s after the tap.
  add(kMilk, "milk", sounds::kSelection, 70, "milkMove",
      pouring(cake::kMilkPour, 3.0)
          .wait(0.7777)
          .then(burst())
          .wait(0.777)
          .play(kitchen, "eggAni", true)
          .arm(board_, kEgg));
  add(kEgg, "egg", sounds::kSelection, 260, "eggMove",
      Steps()
          .wait(0.5333)
          .sound(cake::kEggCrack)
          .wait(2.3333)
          .then(burst())
          .wait(0.5)
          .play(kitchen, "creamAni", true)
          .arm(board_, kCream)
          .sound(cake::kMix));
  add(kCream, "cream", sounds::kSelection, 420, "creamMove",
      pouring(cake::kCreamPour, 2.7)
          .wait(0.3)
          .then(burst())
          .wait(0.777)
          .play(kitchen, "floorAni", true)
          .arm(board_, kFlour));
  add(kFlour, "floor", sounds::kSelection, 590, "floorMove",
      pouring(cake::kSaltPouring, 3.0)
          .then(burst())
          .wait(0.5)
          .play(kitchen, "sugarAni", true)
          .arm(board_, kSugar)
          .sound(cake::kMix));
  add(kSugar, "sugar", sounds::kSelection, 760, "sugarMove",
      pouring(cake::kSaltPouring, 3.0)
          .then(burst())
          .wait(0.5)
          .play(kitchen, "spoonAni", true)
          .arm(board_, kStir)
          .sound(cake::kMix));
  // potCome and handMove1 share the kitchen timeline, so the second between them is the time
  // potCome gets before the loop replaces it. The bowl is armed 4.8333 + 1.0 + 1.0 = 6.8333 s into
  // the sequence.
  add(kStir, "spoon", sounds::kSelection, 510, "mix",
      Steps()
          .wait(4.8333)
          .then(burst())
          .wait(1.0)
          .play(kitchen, "potCome")
          .wait(1.0)
          .play(kitchen, "handMove1", true)
          .arm(board_, kPour));
  add(kPour, "bowl", sounds::kSelection, std::nullopt, "putIntoPot",
      Steps()
          .wait(2.1666)
          .then(burst())
          .wait(0.8)
          .play(kitchen, "ovenCome")
          .wait(2.1666)
          .then(showHint)
          .arm(board_, kBake)
          .sound(cake::kBake),
      hideHint);
  // This row and kDone share the oven node; kDone is armed at the end of this sequence, so the tap
  // that starts the baking cannot also finish it. The burst is written out instead of taken from
  // burst(), because here the microwave sound takes the place of the completion sound.
  add(kBake, "oven", cake::kMachineButton, std::nullopt, "bake",
      Steps()
          .sound(cake::kStove, true)
          .wait(6.3333)
          .stopEffects()
          .burst(burst_.get())
          .sound(cake::kMicrowave)
          .then(Steps().expression())
          .wait(0.8)
          .then(showHint)
          .arm(board_, kDone),
      hideHint);
  // Arms nothing at its end: the bar buttons and the choices are armed in addDecorating, so
  // bringing the bar in is enough to go on.
  add(kDone, "oven", cake::kMachineButton, std::nullopt, "ovendone",
      Steps()
          .wait(1.0)
          .burst(burst_.get())
          .sound(cake::kMicrowave)
          .then(Steps().expression())
          .wait(0.8)
          .play(barTimeline_.get(), "btnsCome")
          .wait(1.4),
      hideHint);
}

void GamePlaySceneCake::addDecorating() {
  Node* bar = part("btns");
  for (int b = 0; b < kCakeGrids; ++b) {
    const std::string segment = "gridCome" + std::to_string(b + 1);
    // No flag and no visibility test: the bar answers wherever it is, on every touch.
    board_.arm(board_.add({.node = childOrStandIn(bar, "btn" + std::to_string(b)),
                           .endsTests = false,
                           .staysArmed = true,
                           .onTouch = [this, segment] {
                             playEffect(sounds::kSelection);
                             kitchenTimeline_->play(segment, false);
                           }}));
  }
  for (int g = 1; g <= kCakeGrids; ++g) {
    // The node name joins both numbers: grid 2, item 3 is "dec23" in the kitchen, while "dec2" on
    // the plate is the layer that shows the choice.
    for (int i = 1; i <= kCakeItemsPerGrid; ++i) {
      // Likewise: a choice is taken whenever its box is hit, shown or not.
      board_.arm(board_.add({.node = part("dec" + std::to_string(g) + std::to_string(i)),
                             .endsTests = false,
                             .staysArmed = true,
                             .onTouch = [this, g, i] { chooseDecoration(g, i); }}));
    }
  }
  Timeline* kitchen = kitchenTimeline_.get();
  // Left unarmed: chooseDecoration arms it when a decoration has landed, so the cake cannot be
  // served bare. Its sequence then starts the serving by arming the first spoon after 1.0 + 1.0 =
  // 2 s.
  [[maybe_unused]] const int tick = board_.add({.node = tickButton_,
                                                .endsTests = false,
                                                .onTouch =
                                                    [this] {
                                                      playEffect(sounds::kSelection);
                                                      tickButton_->setVisible(false);
                                                      barTimeline_->gotoFrameAndPause(0);
                                                    },
                                                .done = Steps()
                                                            .play(kitchen, "eatingScreenCome")
                                                            .wait(1.0)
                                                            .then(burst())
                                                            .then(Steps().expression())
                                                            .wait(1.0)
                                                            .play(kitchen, "spoonAni1", true)
                                                            .arm(board_, kSpoon1)});
  assert(tick == kTick && "the tick after the choices");
}

// Flies one shared sprite from the touched point to the plate, then shows the same picture on the
// grid's layer. A grid has one layer, so a second choice from it replaces the first, while choices
// from other grids stay.
void GamePlaySceneCake::chooseDecoration(int grid, int item) {
  playEffect(sounds::kSelection);
  disableSceneTouch();
  // The tick may still be pulsing and armed from an earlier choice. Stopping it keeps a second
  // pulse from running on top of the first, and the landing step below arms it again.
  tickButton_->stopAllActions();
  board_.disarm(kTick);
  if (!flyingPiece_) return;
  const std::string picture = decorationPicture(grid, item);
  Node* parent = flyingPiece_->getParent();
  // touchPoint_ is in layer coordinates, but a position is read in the parent's, so the point goes
  // through world space; used unchanged, it would start the flight away from the finger if the
  // parent is moved or scaled.
  flyingPiece_->setPosition(parent ? parent->convertToNodeSpace(convertToWorldSpace(touchPoint_))
                                   : touchPoint_);
  WeakRef<Sprite> layer(plateLayers_[grid - 1]);
  Steps()
      .call([piece = WeakRef<Sprite>(flyingPiece_), picture] {
        if (Sprite* p = piece.get()) {
          p->setTexture(picture);
          p->setVisible(true);
        }
      })
      .then([] { return MoveTo::create(kFlightSeconds, kPlateCentre); })
      .call(this,
            [layer, picture](GamePlaySceneCake* self) {
              // The swap happens in one step after the 0.7 s flight: the flying sprite vanishes as
              // the layer with its picture appears, so the piece seems to stay where it landed.
              // Touch comes back here and not earlier, since a new choice would redirect the
              // sprite in flight.
              self->flyingPiece_->setVisible(false);
              if (Sprite* l = layer.get()) {
                l->setVisible(true);
                l->setTexture(picture);
              }
              self->tickButton_->setVisible(true);
              self->enableSceneTouch();
              self->scaleUpDown(self->tickButton_, 0.3f, 1.1f, 1.0f);
              self->board_.arm(kTick);
            })
      .then(burst())
      .then(Steps().expression())
      .runOn(flyingPiece_);
}

void GamePlaySceneCake::addServing() {
  Timeline* kitchen = kitchenTimeline_.get();
  struct Course {
    Tool tool;
    const char* node;
    const char* segment;
    double untilServed;  // from the tap to the guest's first bite or sip
    const char* sound;
    double eating;
    const char* nextLoop;  // the item armed next, pulsing
    Tool next;
  };
  const Course courses[] = {
      {kSpoon1, "spoon1", "cakeEat1", 1.5, cake::kEat, 2.0, "juiceAni1", kGlass1},
      {kGlass1, "glass1", "juiceDrink1", 1.0, cake::kDrink, 2.333, "spoonAni2", kSpoon2},
      {kSpoon2, "spoon2", "cakeEat2", 1.5, cake::kEat, 2.0, "juiceAni2", kGlass2},
      {kGlass2, "glass2", "juiceDrink2", 1.0, cake::kDrink, 2.333, "spoonAni3", kSpoon3},
      {kSpoon3, "spoon3", "cakeEat3", 1.5, cake::kEat, 2.0, "juiceAni3", kGlass3},
      {kGlass3, "glass3", "juiceDrink3", 1.0, cake::kDrink, 2.333, nullptr, kGlass3},
  };
  for (const Course& course : courses) {
    // Spoon and glass rows alternate, so halving the distance from kSpoon1 gives the guest:
    // kGlass2 is 3 rows on, and 3 / 2 = 1 is the boy.
    Timeline* guestTimeline = guest((course.tool - kSpoon1) / 2);
    Steps sequence;
    sequence.wait(course.untilServed)
        .play(guestTimeline, "eat")
        .sound(course.sound)
        .wait(course.eating)
        .play(guestTimeline, "breathing", true)
        .then(burst());
    // A null nextLoop marks the last course, which goes on to the finale after 2 s instead of
    // arming a row; its next value is not read. The first spoon arms its glass after 1.5 + 2.0 +
    // 0.9 = 4.4 s.
    if (course.nextLoop) {
      sequence.wait(0.9).play(kitchen, course.nextLoop, true).arm(board_, course.next);
    } else {
      sequence.wait(2.0).then(finale());
    }
    ToolRow row = tapStepRow({.node = part(course.node),
                              .sound = sounds::kSelection,
                              .timeline = kitchen,
                              .segment = course.segment,
                              .endsTests = false,
                              .sequence = std::move(sequence)});
    // Six look-alikes on the table: the wrong one is answered gently.
    row.answersGentlyOutOfTurn = true;
    [[maybe_unused]] const int added = board_.add(std::move(row));
    assert(added == course.tool && "serving rows in serving order");
  }
}

// The popup is built on entry, after this chain: it is reached through the station.
Steps GamePlaySceneCake::finale() {
  // The waits stagger the show: the first heart comes at 0.33 s, the sound and the second heart at
  // 0.48 s, the looping text at 1.48 s. A heart is null when the popup has no particle system of
  // that name, hence the tests.
  return Steps()
      .call(this,
            [](GamePlaySceneCake* self) {
              self->guidance_.stop();  // the popup is the end: nothing more to show
              if (self->popupTimeline_) self->popupTimeline_->play("ToyRewardGiven", false);
            })
      .wait(0.33)
      .call(this,
            [](GamePlaySceneCake* self) {
              if (self->hearts_[0]) self->hearts_[0]->resetSystem();
            })
      .wait(0.15)
      .sound(cake::kCongratulation)
      .call(this,
            [](GamePlaySceneCake* self) {
              if (self->hearts_[1]) self->hearts_[1]->resetSystem();
            })
      .wait(1.0)
      .call(this, [](GamePlaySceneCake* self) {
        if (self->popupTimeline_) self->popupTimeline_->play("TextAni", true);
        self->touchBlocked_ = false;
      });
}

// The nodes made in init get their parent here. They and the popup are added before
// StationFrame::onEnter, so the engine's entry finds them already in place.
void GamePlaySceneCake::onEnter() {
  hookLoadingScreen();
  addChild(kitchen_.get(), 0);
  burst_->setPosition(kCentre);
  burst_->stopSystem();
  addChild(burst_.get(), kBurstZ);
  trail_->setPosition(kCentre);
  trail_->stopSystem();
  addChild(trail_.get(), kTrailZ);
  shakeNodeEase(hintHand_.get(), 0, -5, 0.5f);
  hintHand_->setVisible(false);
  addChild(hintHand_.get(), kHintZ);
  buildPopup();
  StationFrame::onEnter();  // the exit menu, then the engine's own entry
}

void GamePlaySceneCake::buildPopup() {
  popup_ = SceneDocuments::createNode(kPopupFile);
  popup_->setPosition(kCentre);
  popup_->setAnchorPoint({0.5f, 0.5f});
  addChild(popup_, kPopupZ);
  popupTimeline_ = SceneDocuments::runTimelinePaused(popup_, kPopupFile);
  popupHome_ = childOrStandIn(popup_, "home");
  popupNext_ = childOrStandIn(popup_, "next_btn");
  popupReplay_ = childOrStandIn(popup_, "replay");
  popupCapture_ = childOrStandIn(popup_, "capture");
  auto* text = dynamic_cast<Sprite*>(childNamed(childNamed(popup_, "popup"), "Text"));
  for (std::size_t i = 0; i < hearts_.size(); ++i) {
    hearts_[i] = dynamic_cast<ParticleSystem*>(childNamed(popup_, "heart" + std::to_string(i)));
    if (hearts_[i]) hearts_[i]->stopSystem();
  }
  if (auto* star = dynamic_cast<ParticleSystem*>(childNamed(popup_, "star"))) star->stopSystem();
  // Station 10 is the last, so there is no station to go on to. setPopupShown leaves this button
  // out, which keeps it hidden after a failed photo as well.
  popupNext_->setVisible(false);
  if (text) text->setTexture("LevelUpReward/text2.png");
  popupCapture_->setVisible(true);
}

void GamePlaySceneCake::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  stopAllEffect();
  Timeline* kitchen = kitchenTimeline_.get();
  Steps intro;
  // The milk is armed 2.0 + 1.2 = 3.2 s into this sequence, once itemscome has had its time. This
  // starts the chain: the later kitchen steps are armed by the step before them.
  intro.wait(2.0).sound(cake::kStart);
  for (int g : {0, 2, 1}) intro.play(guest(g), "breathing", true);  // girl1, girl2, the boy
  intro.play(kitchen, "itemscome")
      .wait(1.2)
      .play(kitchen, "milkAni", true)
      .arm(board_, kMilk)
      .runOn(this);
}

bool GamePlaySceneCake::onTouchBegan(Touch* touch, Event*) {
  if (!isSceneTouchEnable() || touchBlocked_) {
    guidance_.touchBegan(Guidance::Touched::Refused);
    return false;
  }
  // Stored before the board is asked, because chooseDecoration starts its flight from this member.
  touchPoint_ = layerPoint(touch);
  // Home leaves, and the remaining tests still run for this touch.
  const bool home = dispatchFrameButtons(touchPoint_) != FrameButton::None;
  if (dispatchPopup(touchPoint_)) {
    guidance_.touchBegan(Guidance::Touched::Refused);
    return false;
  }
  trailBegin(touchTrail(), touchPoint_);
  // The board call stands on the left of ||: on the right it would be skipped whenever a frame
  // button had answered.
  const bool answered = answerOnBoard(touchPoint_) || home;
  guidance_.touchBegan(answered ? Guidance::Touched::Something : Guidance::Touched::Nothing);
  return true;
}

// Takes the frame's suggestion and adjusts it in two cases. The comparison is by node, so the
// kBake test also holds for kDone, which uses the same oven.
Guide GamePlaySceneCake::guide() const {
  Guide next = StationFrame::guide();
  // At the oven the kitchen's own hand points already.
  if (next.touch && next.touch == board_.row(kBake).node) next.ownHand = hintHand_.get();
  bool bar = false;
  for (int b = 0; b < kCakeGrids; ++b)
    bar = bar || next.touch == board_.row(kFirstBarButton + b).node;
  if (!bar) return next;
  // An open grid's choices come before the bar that opened it.
  for (int choice = kFirstChoice; choice < kTick; ++choice) {
    // The first choice that can be pointed to, in row order, replaces the bar button. If there is
    // none, the loop runs out and the bar button stands.
    const Node* node = board_.row(choice).node;
    if (canGuideTo(node)) return {.touch = node};
  }
  return next;
}

bool GamePlaySceneCake::dispatchPopup(Vec2 point) {
  auto pressed = [&](Node* button) { return answers(button, point); };
  if (pressed(popupHome_)) {
    leaveScreen(*this, {.lockTouch = false, .stopActions = true, .pointer = 0},
                &GamePlaySceneSelection::createScene);
    return true;
  }
  if (pressed(popupReplay_)) {
    leaveScreen(*this, {.lockTouch = false, .stopActions = true, .pointer = 0},
                &GamePlaySceneCake::createScene);
    return true;
  }
  if (pressed(popupCapture_)) {
    takePopupPhoto();
    return true;
  }
  return false;
}

void GamePlaySceneCake::setPopupShown(bool shown) {
  for (Node* node : {popup_, popupCapture_, popupHome_, popupReplay_}) node->setVisible(shown);
}

void GamePlaySceneCake::takePopupPhoto() {
  // Touch is locked twice, by the scene lock and by touchBlocked_; onTouchBegan tests both, so
  // trying again needs both released. The controls are hidden before the half-second wait below,
  // which leaves time for frames without them to be drawn before the capture.
  disableSceneTouch();
  touchBlocked_ = true;
  setPopupShown(false);
  popupNext_->setVisible(false);
  playEffect(sounds::kCamera);
  homeButton()->setVisible(false);
  hideSoundBtn();
  // Undoes the banner squeeze: the picture shows the whole design area.
  setScaleY(1.0f);
  // The picture is read by the same path every time: drop the old one from the cache.
  TextureCache::instance().removeAllTextures();
  Steps()
      .wait(kCaptureDelay)
      .call(this,
            [](GamePlaySceneCake* self) {
              capturePhoto(*self, [self](bool succeeded, const std::string& path) {
                self->onScreenShot(succeeded, path);
              });
            })
      .runOn(this);
}

// The path is ignored: on success the snapshot scene finds the picture through galleryImagePath()
// itself.
void GamePlaySceneCake::onScreenShot(bool succeeded, const std::string&) {
  if (succeeded) {
    cameraButton()->setVisible(false);
    setVisible(false);
    Director::instance().replaceScene(GamePlaySceneSnapShot::createScene(), kSnapshotFadeSeconds);
    return;
  }
  // Everything the photo hid comes back, so the child can try again or leave.
  log("PHOTO: the capture failed");
  // Reverses what takePopupPhoto did; whatever else is hidden or locked there needs its
  // counterpart here, or a failed capture would leave it that way.
  setPopupShown(true);
  homeButton()->setVisible(true);
  showSoundBtn();
  touchBlocked_ = false;
  enableSceneTouch();
  setSceneScale(this);
}
