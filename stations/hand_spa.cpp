/*
 * Runs the hand and foot care as a chain of rows on board_: finishing a row runs its done steps,
 * which play the next hint and arm the following row. init builds the panels, the rows and their
 * steps up front, and the chain begins when onEnterTransitionDidFinish has played the intro and
 * arms kMask. The second pass with the file arms nothing; it brings in the colour grid, and
 * chooseColour carries the chain on to kBrush. touchLocked_ is raised and lowered around the grid,
 * the colour choice and the ends of the pedicure tools. The steamer row closes the chain with
 * finishStation.
 */
#include "stations/hand_spa.h"

#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "scenes/sound_paths.h"
#include "stations/expression_sound.h"
#include "stations/station_nodes.h"

using namespace engine;

namespace {

// The board's rows, in the order a touch tests them.
enum Tool : int {
  // These values double as row indices: arm() and row() take them, and they must equal what
  // board_.add returns. A new tool therefore needs its enumerator and its add call at the same
  // place in the order, or the asserts below fail.
  kMask,
  kShower,
  kTowel,
  kCutter,
  kCutterAgain,
  kFile,
  kFileAgain,
  kFirstCell,
  // The six colour cells take rows 7 to 12, so the brush is row 13. Changing the 6 changes kCells
  // with it, and the grid must then hold that many children named from "0" up.
  kBrush = kFirstCell + 6,
  kRemover,
  kPolisher,
  kSteamer,
};
constexpr int kCells = kBrush - kFirstCell;

// The button row's particle systems.
constexpr std::size_t kBurst = 0;
// Both constants index the particles list in kHandSpaRecord, so reordering that list means
// changing them too: 0 is the burst of a reaction, 1 the trail.
constexpr std::size_t kTrail = 1;

constexpr float kMaskRestScale = 0.5f;
constexpr float kTowelRestScale = 0.4f;
constexpr float kCarriedScale = 0.8f;
constexpr Vec2 kBrushRest{143.99f, 257.66f};
constexpr float kChosenCellScale = 2.0f;
constexpr double kRefuseSeconds = 0.5;  // after a tool is let go
// Opacity thresholds for the rub targets. A Fill target counts up to 240 and is given the final
// opacity 255, a Clear target counts down to 21 and is given 0, so the last faint remainder need
// not be rubbed by hand.
constexpr uint8_t kFilled = 240;
constexpr uint8_t kCleared = 21;
constexpr const char* kRubbing = "sounds/rubbing.mp3";

}  // namespace

const StationRecord kHandSpaRecord{
    .number = 4,
    .createScene = &GamePlaySceneHandSpa::createScene,
    .sceneFile = "Handspa.csb",
    .girlFile = "HandspaGirl.csb",
    .girlTimelines = 2,  // breathing, then "MainAni" from the intro on
    .buttons = ButtonRow{.home = {60, 60},
                         .next = {400, 60},
                         .sound = {150, 60},
                         .particles = {{"particles/endScene.plist", {480, 320}, 5},
                                       {"particles/tinyExp.plist", {480, 320}, 6},
                                       // built and never started, as on the face spa
                                       {"particles/dressExp.plist", {510, 50}, 6}}},
    .exitMenuZ = 100,
    .homePointer = 4,
    .next = 5,
    .trail = kTrail,
};

// The order matters. The rows take nodes and timeline pointers while they are built, so findPanels
// comes before them, and the add methods run in the order of the Tool enum because each one checks
// the indices it gets. A failed initFrame returns before anything is built.
bool GamePlaySceneHandSpa::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  touchLocked_ = false;
  loadScene();
  findPanels();
  LoadButton();  // the rows name the particle systems it builds
  addManicureTools();
  addColourCells();
  addBrush();
  addPedicureTools();
  addSteamer();
  return true;
}

void GamePlaySceneHandSpa::findPanels() {
  Node* back = childOrStandIn(sceneNode(), "BackBg");
  backTimeline_ = SceneDocuments::runTimelinePaused(back, "HandspaBack.csb");
  backTimeline_->play("BackAni", true);
  loadGirl();
  manicure_ = childOrStandIn(sceneNode(), "ManicureBg");
  manicureTimeline_ = SceneDocuments::runTimelinePaused(manicure_, "HandspaManicure.csb");
  // Item 1 is the area that the mask, the towel and the brush are rubbed on; the shower also fades
  // it in and the towel clears it. Item 0 is filled by the mask and faded out by the shower. Item
  // 2 gets the chosen colour's texture and is filled by the brush.
  for (int n = 0; n < 3; ++n) handItems_[n] = childOrStandIn(manicure_, numbered("Handitem", n));
  // Looked up inside the manicure panel, so manicure_ has to be found first.
  polish_ = childOrStandIn(manicure_, "HandNailPolishBg");
  polishTimeline_ = SceneDocuments::runTimelinePaused(polish_, "HandspaNailPolishApply.csb");
  pedicure_ = childOrStandIn(sceneNode(), "PedicureBg");
  pedicureTimeline_ = SceneDocuments::runTimelinePaused(pedicure_, "Handspapedicure.csb");
}

// The sound is picked inside the call, when the step runs. Picking it while the steps are built in
// init would fix one sound for the whole visit.
Steps GamePlaySceneHandSpa::expression() {
  return Steps().call(
      this, [](GamePlaySceneHandSpa* spa) { spa->playEffect(randomSpaExpressionSound()); });
}

Steps GamePlaySceneHandSpa::reaction() {
  return Steps().burst(particle(kBurst)).then(expression());
}

// Returns a step and changes nothing at once, so the lock flips at its place in the sequence. A
// sequence that locks must also reach an unlocking step.
Steps GamePlaySceneHandSpa::lockTouch(bool locked) {
  return Steps().call(this, [locked](GamePlaySceneHandSpa* spa) { spa->touchLocked_ = locked; });
}

// Records where the tools stand at the moment the step runs. It belongs after the animation that
// brings the tools in and the wait for it, and before the first of them is armed; run earlier, it
// would store places from before or during the entrance, and a tool let go would return there.
Steps GamePlaySceneHandSpa::keepRestPlaces(std::initializer_list<int> tools) {
  // The lambda runs long after this call, when the initializer list's storage is gone, so the
  // indices are copied into a vector it can own.
  std::vector<int> kept(tools);
  return Steps().call(this, [kept](GamePlaySceneHandSpa* spa) {
    for (int tool : kept) {
      ToolRow& row = spa->board_.row(tool);
      row.restPosition = row.node->getPosition();
    }
  });
}

// The sound starts after 0.5 s and is stopped after the given seconds, and only then does the rest
// follow. With 3.8333 s, the steps in after begin 4.3333 s in.
Steps GamePlaySceneHandSpa::working(const char* sound, double seconds, const Steps& after) {
  return Steps().wait(0.5).sound(sound, true).wait(seconds).stopEffects().then(after);
}

void GamePlaySceneHandSpa::addManicureTools() {
  Timeline* manicure = manicureTimeline_.get();
  const auto item = [this](int n) { return childOrStandIn(manicure_, numbered("item", n)); };
  // Picked up or touched: the selection sound, the hint stops, the tool's own animation.
  const auto pickUp = [this](const std::string& animation) {
    // The returned handler is kept in the row beyond this method, so it holds its own copy of the
    // animation name.
    return [this, animation] {
      playEffect(sounds::kSelection);
      manicureTimeline_->stop();
      manicureTimeline_->play(animation, false);
    };
  };
  // A carried manicure tool let go before it is done.
  const auto backToHint = [manicure](int tool) {
    // The number picks the same hint that was playing when the tool was armed: 0 gives
    // "itemIndi0", which the intro plays, and 2 gives "itemIndi2", which the shower's steps play.
    return Steps().play(manicure, numbered("itemIndi", tool), true);
  };

  [[maybe_unused]] int row =
      board_.add({.node = item(0),
                  .gesture = Gesture::Rub,
                  .restScale = kMaskRestScale,
                  .carriedScale = kCarriedScale,
                  .rubs = {{handItems_[1], handItems_[0], {{Rub::Fill, kFilled}}, 255}},
                  .rubSound = kRubbing,
                  .whenDone = GoBack::Glide,
                  .refuseSeconds = kRefuseSeconds,
                  .onTouch = pickUp("itemEmpty0"),
                  .afterLetGo = backToHint(0),
                  .onDone =
                      [this] {
                        // The stop comes first; after the next line it would silence the new sound
                        // as well.
                        stopAllEffect();
                        playEffect("sounds/hand-maskstr.mp3");
                      },
                  .done = Steps()
                              .wait(0.5)
                              .then(reaction())
                              .wait(2)
                              .play(manicure, "itemIndi1", true)
                              .arm(board_, kShower)});
  assert(row == kMask);

  // Swaps the layers of the hand: the mask goes and item 1 appears, which the towel then clears.
  // The towel is armed only after both fades have had their 3.5 s, so it has something to rub
  // away.
  row = board_.add({.node = item(1),
                    .endsTests = false,
                    .onTouch = pickUp("ShowerWorking"),
                    .done = Steps()
                                .wait(0.5)
                                .sound("sounds/showerapply.mp3", true)
                                .fadeOut(handItems_[0], 3.5)
                                .fadeIn(handItems_[1], 3.5)
                                .wait(3.5)
                                .stopEffects()
                                .wait(1)
                                .then(reaction())
                                .wait(2)
                                .play(manicure, "itemIndi2", true)
                                .arm(board_, kTowel)});
  assert(row == kShower);

  // The rubbed area and the cleared layer are the same node here, unlike the mask and the brush,
  // which are rubbed on item 1 and change another layer.
  row = board_.add({.node = item(2),
                    .gesture = Gesture::Rub,
                    .restScale = kTowelRestScale,
                    .carriedScale = kCarriedScale,
                    .rubs = {{handItems_[1], handItems_[1], {{Rub::Clear, kCleared}}, 0}},
                    .rubSound = kRubbing,
                    .whenDone = GoBack::Glide,
                    .refuseSeconds = kRefuseSeconds,
                    .onTouch = pickUp("itemEmpty2"),
                    .afterLetGo = backToHint(2),
                    .onDone = [this] { stopAllEffect(); },
                    .done = Steps()
                                .wait(0.5)
                                .then(reaction())
                                .wait(2)
                                .play(manicure, "Removeitem")
                                .wait(2)
                                .sound("sounds/cutting-nailsstr.mp3")
                                .play(manicure, "NailCutterAni0", true)
                                .arm(board_, kCutter)});
  assert(row == kTowel);

  // The cutter and the file: two passes each, two rows on the same tool. Each pass works for a
  // while with its sound, rests 1.5 s, then arms what follows.
  const struct {
    // Names the node, so two passes with the same number share one tool. Arming the rows in turn
    // is what gives that tool a different animation and follow-up on its second touch.
    int item;
    const char* animation;
    const char* sound;
    double seconds;
    Steps after;
  } passes[] = {
      {3, "NailCutterWorking0", sounds::kSelection, 3.8333,
       Steps().play(manicure, "NailCutterAni1", true).arm(board_, kCutterAgain)},
      {3, "NailCutterWorking1", sounds::kSelection, 3.8333,
       Steps().then(reaction()).wait(2).play(manicure, "NailfillerAni0", true).arm(board_, kFile)},
      {4, "NailfillerWorking0", "sounds/nailpolishbrushrub.mp3", 6.3333,
       Steps().play(manicure, "NailfillerAni1", true).arm(board_, kFileAgain)},
      {4, "NailfillerWorking1", "sounds/nailpolishbrushrub.mp3", 6.3333,
       Steps()
           .then(reaction())
           .wait(2)
           .play(manicure, "Removenailfilleritem")
           .wait(2)
           .then(lockTouch(true))
           .play(polishTimeline_.get(), "gridcome")
           .wait(0.5)
           .then(lockTouch(false))},
  };
  // Tracks the enum from kCutter to kFileAgain, so the table must list its passes in that order.
  // Only the assert reads it, so losing the increment with NDEBUG changes nothing.
  [[maybe_unused]] int expected = kCutter;
  for (const auto& pass : passes) {
    row =
        board_.add({.node = item(pass.item),
                    .endsTests = false,
                    .onTouch = pickUp(pass.animation),
                    .done = working(pass.sound, pass.seconds, Steps().wait(1.5).then(pass.after))});
    // For the first cutter pass the waits add up to 0.5 + 3.8333 + 1.5 = 5.8333 s before its
    // second hint plays and kCutterAgain is armed.
    assert(row == expected++);
  }
}

void GamePlaySceneHandSpa::addColourCells() {
  Node* grid = childOrStandIn(polish_, "grid");
  for (int cell = 0; cell < kCells; ++cell) {
    [[maybe_unused]] const int row = board_.add({.node = childOrStandIn(grid, std::to_string(cell)),
                                                 .endsTests = false,
                                                 .staysArmed = true,
                                                 .onTouch = [this, cell] { chooseColour(cell); }});
    assert(row == kFirstCell + cell);
    // The cells answer whenever they are under the finger; the scene file keeps the grid off
    // the screen outside the colour step.
    board_.arm(row);
  }
}

// Continues the chain where the file's second pass left off. The cells stay armed after a choice,
// so the lock is what keeps a second colour from being taken while the first is handled; it lasts
// through the waits of 1 s and 2 s, until the grid has been sent away.
void GamePlaySceneHandSpa::chooseColour(int cell) {
  playEffect(sounds::kSelection);
  touchLocked_ = true;
  board_.row(kFirstCell + cell).node->setScale(kChosenCellScale);
  // The texture goes on before the brush is armed, since the brush only raises this layer's
  // opacity. If the node is not a Sprite the texture stays as it was and the step still goes on.
  if (auto* nails = dynamic_cast<Sprite*>(handItems_[2])) {
    // Cells count from 0 and the pictures from 1, so cell 0 uses number 1 and cell 5 number 6.
    nails->setTexture(numbered("Manicure/Handnailcolour/", cell + 1, ".png"));
  }
  Steps()
      .wait(1)
      .sound("sounds/nail-colourstr.mp3")
      .play(polishTimeline_.get(), "RemoveGrid")
      .wait(2)
      .then(lockTouch(false))
      .play(polishTimeline_.get(), "BrushAni0", true)
      .arm(board_, kBrush)
      .runOn(this);
}

// Rubs in the colour that chooseColour put on item 2, then changes from the manicure panel to the
// pedicure panel. The brush has a fixed rest place, while the remover and polisher get theirs from
// keepRestPlaces once "itemCome" has had 1.5 s to bring them in.
void GamePlaySceneHandSpa::addBrush() {
  Timeline* polish = polishTimeline_.get();
  [[maybe_unused]] const int row =
      board_.add({.node = childOrStandIn(polish_, "nailpolishBrush"),
                  .gesture = Gesture::Rub,
                  .restPosition = kBrushRest,
                  .rubs = {{handItems_[1], handItems_[2], {{Rub::Fill, kFilled}}, 255}},
                  .rubSound = kRubbing,
                  .whenDone = GoBack::Glide,
                  .refuseSeconds = kRefuseSeconds,
                  .onTouch =
                      [this] {
                        playEffect(sounds::kSelection);
                        polishTimeline_->stop();
                        polishTimeline_->play("BrushEmpty", false);
                      },
                  .afterLetGo = Steps().play(polish, "BrushAni0", true),
                  .onDone = [this] { stopAllEffect(); },
                  .done = Steps()
                              .wait(0.5)
                              .then(reaction())
                              .wait(2)
                              .fadeOut(manicure_, 1)
                              .play(manicureTimeline_.get(), "RemoveGrid")
                              .play(polish, "Removebrush")
                              .wait(2)
                              .fadeIn(pedicure_, 1)
                              .wait(1)
                              .sound("sounds/pedicure-timestr.mp3")
                              .play(pedicureTimeline_.get(), "itemCome")
                              .wait(1.5)
                              .then(keepRestPlaces({kRemover, kPolisher}))
                              .play(pedicureTimeline_.get(), "itemAni0", true)
                              .arm(board_, kRemover)});
  assert(row == kBrush);
}

void GamePlaySceneHandSpa::addPedicureTools() {
  Timeline* pedicure = pedicureTimeline_.get();
  std::vector<Node*> toenails;
  for (int k = 0; k < 2; ++k)
    toenails.push_back(childOrStandIn(pedicure_, numbered("dummitem", k)));
  // Pairs toenail k with overlay k: "Newpolish" gives Newpolish0 over dummitem0 and Newpolish1
  // over dummitem1. Both tools rub the same two areas and differ in the overlay they change.
  const auto rubs = [&](const char* overlay, Rub rub, uint8_t threshold, uint8_t finalOpacity) {
    std::vector<RubTarget> targets;
    for (int k = 0; k < 2; ++k) {
      targets.push_back({toenails[k],
                         childOrStandIn(pedicure_, numbered(overlay, k)),
                         {{rub, threshold}},
                         finalOpacity});
    }
    return targets;
  };
  // Both toenails are rubbed by one tool: finishing one stops the sounds and keeps the tool in
  // the hand; the step ends with the second.
  const auto tool = [&, this](int n, std::vector<RubTarget> targets, const Steps& next) {
    // One number selects the whole set: n = 1 uses item1, "itemEmpty1" when touched and "itemAni1"
    // when let go early. onDone raises the lock, so the next steps passed in must lower it before
    // they arm another row. The handlers capture n by value because they outlive this call.
    return ToolRow{.node = childOrStandIn(pedicure_, numbered("item", n)),
                   .gesture = Gesture::Rub,
                   .rubs = std::move(targets),
                   .rubSound = kRubbing,
                   .whenDone = GoBack::Glide,
                   .refuseSeconds = kRefuseSeconds,
                   .onTouch =
                       [this, n] {
                         playEffect(sounds::kSelection);
                         pedicureTimeline_->stop();
                         pedicureTimeline_->play(numbered("itemEmpty", n), false);
                       },
                   .onTargetDone = [this](std::size_t) { stopAllEffect(); },
                   .afterLetGo = Steps().play(pedicure, numbered("itemAni", n), true),
                   .onDone = [this] { touchLocked_ = true; },
                   .done = Steps().wait(0.5).then(reaction()).wait(2).then(next)};
  };

  [[maybe_unused]] int row = board_.add(
      tool(0, rubs("oldNailpolish", Rub::Clear, kCleared, 0),
           Steps().then(lockTouch(false)).play(pedicure, "itemAni1", true).arm(board_, kPolisher)));
  assert(row == kRemover);
  // Both nails filled, the pedicure panel fades out and the scene's own timeline brings the
  // steamer in. The lock stays up until just before the steamer is armed.
  row = board_.add(tool(1, rubs("Newpolish", Rub::Fill, kFilled, 255),
                        Steps()
                            .play(pedicure, "Removeitem")
                            .wait(1)
                            .fadeOut(pedicure_, 1.5)
                            .wait(2)
                            .play(sceneTimeline(), "steamerCome")
                            .wait(1)
                            .sound("sounds/steam-nowstr.mp3")
                            .then(lockTouch(false))
                            .play(sceneTimeline(), "steamerindication", true)
                            .arm(board_, kSteamer)));
  assert(row == kPolisher);
}

// The last row arms nothing and ends the station instead. Its waits add up to 8.5 s from the touch
// to finishStation. The expression and the burst are separate steps here, 1 s apart, where
// reaction() would run them together.
void GamePlaySceneHandSpa::addSteamer() {
  Timeline* main = sceneTimeline();
  [[maybe_unused]] const int row = board_.add(
      {.node = childOrStandIn(sceneNode(), "front"),
       .onTouch =
           [this] {
             playEffect(sounds::kSelection);
             sceneTimeline()->stop();
             sceneTimeline()->play("SteamerWorking", false);
           },
       .done = Steps()
                   .wait(0.5)
                   .sound("sounds/steamerapplyt.mp3", true)
                   .wait(4)
                   .stopEffects()
                   .play(main, "SteamerWorkingEnd")
                   .wait(1)
                   .play(main, "RemoveSteamer")
                   .then(expression())
                   .wait(1)
                   .burst(particle(kBurst))
                   .wait(2)
                   .call(this, [](GamePlaySceneHandSpa* spa) { spa->finishStation(); })});
  assert(row == kSteamer);
}

// Starts the intro once the transition is over. The tools are called in after 3 s and get 2 s to
// arrive; then their places are stored, the first hint plays and kMask is armed, so the mask
// cannot be picked up while it is still moving in.
void GamePlaySceneHandSpa::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  playEffect("sounds/ManicureStart.mp3");
  // Index 1 is the second of the two girl timelines the record asks for; index 0 is the breathing.
  girlTimeline(1)->play("MainAni", true);
  Steps()
      .wait(3)
      .play(manicureTimeline_.get(), "itemComing")
      .wait(2)
      .then(keepRestPlaces({kMask, kShower, kTowel}))
      .play(manicureTimeline_.get(), "itemIndi0", true)
      .arm(board_, kMask)
      .runOn(this);
}
