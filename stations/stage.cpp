/*
 * Runs the stage in three phases: decorating, composing a dance and dancing it. Picks from the
 * icon grid mark categories done, and once none is missing a button appears that opens the dance
 * panel. There moves fill slots, and dance and playSlotsFrom walk the filled slots in a loop until
 * stopDancing. The first replay goes back to composing with the slots kept; replay after the
 * second dance shows the winners' banner and finishes the station. Button scales double as state,
 * 0 meaning not on offer, and busy_ is raised while panels change.
 */
#include "stations/stage.h"

#include <cstdlib>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/motion_actions.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "scenes/photo_capture.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/step_sequence.h"
#include "vocabulary/game_log.h"

using namespace engine;

namespace {

constexpr const char* kSceneFile = "dance.csb";
constexpr const char* kStagePanelFile = "dancestageBtn.csb";
constexpr const char* kDancePanelFile = "danceDecorationBtn.csb";

struct DancerFiles {
  const char* node;
  const char* file;
};
// The order counts: danceTimeline treats index 0 differently from the others.
constexpr DancerFiles kDancers[] = {
    {"Girl1", "dancegirl1.csb"}, {"Girl2", "dancegirl2.csb"}, {"boy", "danceBoySkelton.csb"}};

// The particle systems of the button row, in its order.
constexpr std::size_t kDecorationBurst = 0;
// These indices must follow the particle list in kStageRecord: 0 is stagePar, 1 is endScene, 2 is
// heartEx.
constexpr std::size_t kEndScene = 1;
constexpr std::size_t kHearts = 2;

namespace stage {
constexpr const char* kStart = "play_7.mp3";
constexpr const char* kPanelJump = "jump_0.mp3";
constexpr const char* kPanelMove = "move_sound.mp3";
constexpr const char* kCategory = "selection.mp3";
constexpr const char* kPick = "sounds/decoration-item-apply.mp3";
constexpr const char* kApply = "applyItem.mp3";
constexpr const char* kDanceMusic = "sounds/stage-dancing-bg.mp3";
}  // namespace stage

// One column, about 86.68 apart, from the top down. The icons of every category share these
// places.
constexpr std::array<Vec2, kStageItemsPerPage> kGridPositions{
    {{86.69f, 409.88f}, {86.69f, 323.2f}, {86.69f, 236.53f}, {86.69f, 149.85f}, {86.69f, 63.17f}}};
constexpr int kIconZ = 3;
constexpr float kIconScale = 0.8f;

constexpr double kMoveSeconds = 3.3334;  // from one move of the dance to the next
constexpr double kPanelSeconds = 0.3;    // a panel's change, during which touches wait
constexpr double kCategorySeconds = 0.5;
constexpr double kGridOutSeconds = 0.33;
constexpr double kPopSeconds = 0.2;
constexpr double kSlotSeconds = 0.3;
constexpr float kCrossScale = 0.8f;
// Marks the waiting step that continues the dance, so that stopDancing can remove it and leave the
// station's other steps running.
constexpr int kDanceLoopTag = 9001;

constexpr Vec2 kBannerShown{453.64f, 177.59f};
constexpr Vec2 kBannerAway{453.64f, -177.59f};
constexpr double kBannerSeconds = 0.5;

// Category 2 gives "Decoration/item_2/"; its item 3 is then "3.png" there for the stage and
// "small/3.png" for the grid.
std::string categoryFolder(int category) {
  return numbered("Decoration/item_", category, "/");
}

// The panels' timelines run unpaused: nothing of them is written until an animation plays, so
// the panels keep the places their scene file gives them (away) until they come in.
Timeline* runTimeline(Node* node, const char* file) {
  Timeline* timeline = SceneDocuments::createTimeline(file);
  node->runAction(timeline);
  return timeline;
}

// Scales a node to 1 in 0.2 s, cubic ease in-out.
void pop(Node* node) {
  node->runAction(EaseAction::create(EaseKind::CubicInOut, ScaleTo::create(kPopSeconds, 1.0f)));
}

// Ends every action on the node, not just a scale, so it suits the slots' crosses and pictures but
// not the replay button, whose endless bobbing would stop.
void scaleOver(Node* node, double seconds, float scale) {
  // A slot cleared and filled again at once must not keep its earlier scale going.
  node->stopAllActions();
  node->runAction(ScaleTo::create(seconds, scale));
}

}  // namespace

// No girlFile is named here: findDancers loads the dancers itself.
const StationRecord kStageRecord{
    .number = 9,
    .createScene = &GamePlaySceneStage::createScene,
    .sceneFile = kSceneFile,
    .buttons = ButtonRow{{900, 580},
                         {900, 70},
                         Vec2{900, 400},
                         {900, 490},
                         {{"particles/stagePar.plist", {480, 320}, 6},
                          {"particles/endScene.plist", {480, 320}, 6},
                          {"particles/heartEx.plist", {480, 320}, 6}}},
    .homePointer = 9,
    .physics = false,
    .next = 10,
    .nextAsHome = true,
    .leavingMusic = sounds::kMusic,
};

// The order matters: findPanels gives buildIcons the grid to hang icons on, and addRows needs the
// panels' buttons and the icons, since its rows keep those pointers.
bool GamePlaySceneStage::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  addBlackBand();
  // -1 stands for no category chosen yet; guide and the icon rows test for it. In slotMove_ it
  // stands for an empty slot.
  currentCategory_ = -1;
  categoryDone_.fill(false);
  slotFilled_.fill(false);
  slotMove_.fill(-1);
  danceCount_ = roundsStarted_ = 0;
  busy_ = danceStopped_ = decorated_ = false;

  loadScene();
  lightTimeline_ = SceneDocuments::runTimelinePaused(sceneNode(), kSceneFile);
  winnerBanner_ = childOrStandIn(sceneNode(), "winnerBg");
  findPanels();
  findDancers();
  buildIcons();
  addRows();
  setSceneScale(this);
  return true;
}

void GamePlaySceneStage::findPanels() {
  stagePanel_ = childOrStandIn(sceneNode(), "stageBtn");
  stagePanelTimeline_ = runTimeline(stagePanel_, kStagePanelFile);
  for (int c = 0; c < kStageCategories; ++c) {
    categoryButtons_[c] = childOrStandIn(stagePanel_, numbered("btn_", c));
  }
  grid_ = childOrStandIn(stagePanel_, "grid");
  stageDoneButton_ = childOrStandIn(stagePanel_, "tickBtn");

  dancePanel_ = childOrStandIn(sceneNode(), "danceBtn");
  dancePanelTimeline_ = runTimeline(dancePanel_, kDancePanelFile);
  for (int k = 0; k < kStageMoves; ++k) {
    moveButtons_[k] = childOrStandIn(dancePanel_, numbered("btn_", k));
    moveTicks_[k] = childOrStandIn(moveButtons_[k], "tick");
  }
  for (int s = 0; s < kStageSlots; ++s)
    slots_[s] = childOrStandIn(dancePanel_, numbered("opt_", s));
  danceDoneButton_ = childOrStandIn(dancePanel_, "tickBtn");
  replayButton_ = childOrStandIn(dancePanel_, "replay");

  // Each is scaled up when its time comes: the first by updateTexture, the second by placeMove,
  // clearSlot or replay, the third by dance.
  for (Node* button : {stageDoneButton_, danceDoneButton_, replayButton_}) button->setScale(0);
  // Up 7 and down 7 cancel out, so the button does not drift however long it bobs. The ease bends
  // the whole 3.6 s round, pause included, not each hop.
  replayButton_->runAction(RepeatForever::create(
      EaseAction::create(EaseKind::ExponentialInOut,
                         Sequence::create({MoveBy::create(0.3, {0, 7}),
                                           MoveBy::create(0.3, {0, -7}), DelayTime::create(3)}))));
}

void GamePlaySceneStage::findDancers() {
  for (std::size_t d = 0; d < dancers_.size(); ++d) {
    dancers_[d] = loadDancingGirl(sceneNode(), kDancers[d].node, kDancers[d].file);
  }
  for (int c = 0; c < kStageCategories; ++c) {
    // The cast gives null for a node that is no Sprite, so updateTexture tests the decoration
    // before it uses it.
    decorations_[c] = dynamic_cast<Sprite*>(childOrStandIn(sceneNode(), numbered("item_", c)));
  }
}

// The first dancer's moves are on the same timeline as its breathing, so a move takes the place of
// the breathing. The others have a separate timeline for moves.
Timeline* GamePlaySceneStage::danceTimeline(std::size_t dancer) const {
  return dancer == 0 ? dancers_[dancer].breathing.get() : dancers_[dancer].moves.get();
}

// All icons of all categories are made once, up front; choosing a category later only switches
// which are visible.
void GamePlaySceneStage::buildIcons() {
  for (int c = 0; c < kStageCategories; ++c) {
    for (int k = 0; k < kStageItemsPerPage; ++k) {
      Sprite* icon = Sprite::create(categoryFolder(c) + numbered("small/", k, ".png"));
      icon->setPosition(kGridPositions[k]);
      icon->setScale(kIconScale);
      // Named for tests and play scripts: "icon" + category + "-" + item.
      icon->setName("icon" + std::to_string(c) + "-" + std::to_string(k));
      // Shown by category: until one is chosen the grid is away and shows none.
      icon->setVisible(false);
      grid_->addChild(icon, kIconZ, k);
      icons_[c][k] = icon;
    }
  }
}

// The touch tests after home, camera and next, in their order: the two done buttons and the
// replay button, then for each number the category button, the move button and the slot, then
// the icons of the grid. Every row answers whenever its condition holds.
void GamePlaySceneStage::addRows() {
  // Rows here are not armed one after another: all stay armed, and `when` or a button's scale
  // decides whether a touch counts.
  auto add = [this](ToolRow row) {
    row.staysArmed = true;
    board_.arm(board_.add(std::move(row)));
  };
  // The done and replay buttons wait at scale 0 until their time: the board's rule keeps them
  // quiet until then.
  add({.node = stageDoneButton_, .endsTests = false, .onTouch = [this] { decorationDone(); }});
  add({.node = danceDoneButton_, .endsTests = false, .onTouch = [this] { startDance(); }});
  add({.node = replayButton_, .endsTests = false, .onTouch = [this] { replay(); }});
  for (int k = 0; k < kStageCategories; ++k) {
    add({.node = categoryButtons_[k], .onTouch = [this, k] { chooseCategory(k); }});
    // The bound serves moves and slots alike: slots_ is indexed by the same k, so there must be at
    // least as many slots as moves, and a slot beyond the last move would get no row.
    if (k >= kStageMoves) continue;
    Node* tick = moveTicks_[k];
    // A visible tick means the move already sits in a slot, so a move can be placed only once
    // until its slot is cleared.
    add({.node = moveButtons_[k],
         .endsTests = false,
         .when = [tick] { return tick->getScale() < 0.5f; },
         .onTouch = [this, k] { placeMove(k); }});
    Node* picture = childOrStandIn(slots_[k], "sprite");
    // A slot answers only while it holds a move: its picture keeps its size for a moment as it
    // shrinks away, and a second tap then would clear a slot that is empty already.
    add({.node = slots_[k],
         .endsTests = false,
         .when = [this, k, picture] { return slotFilled_[k] && picture->getScale() > 0.5f; },
         .onTouch = [this, k] { clearSlot(k); }});
  }
  // Icons of different categories lie on top of each other, so the category test decides which of
  // them a touch means.
  for (int c = 0; c < kStageCategories; ++c) {
    for (int j = 0; j < kStageItemsPerPage; ++j) {
      add({.node = icons_[c][j],
           .when = [this, c] { return currentCategory_ == c; },
           .onTouch = [this, c, j] { pickIcon(c, j); }});
    }
  }
}

// The camera button exists only after loadButtonRow, so it is shrunk here and not in init; dance
// brings it up.
void GamePlaySceneStage::onEnter() {
  loadButtonRow();
  cameraButton()->setScale(0);
  loadParticles();
  StationFrame::onEnter();
}

void GamePlaySceneStage::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  playEffect(stage::kStart);
  for (const DancingGirl& dancer : dancers_) dancer.breathing->play("Breathing", true);
  lightTimeline_->play("moveLight", true);
  // The panel starts in at 2 s with the jump sound; the four move sounds follow at about 2.83,
  // 3.16, 3.49 and 3.82 s.
  Steps()
      .wait(2)
      .play(stagePanelTimeline_.get(), "inComing")
      .sound(stage::kPanelJump)
      .wait(0.8333)
      .sound(stage::kPanelMove)
      .wait(0.33)
      .sound(stage::kPanelMove)
      .wait(0.33)
      .sound(stage::kPanelMove)
      .wait(0.33)
      .sound(stage::kPanelMove)
      .runOn(this);
}

// busy_ is a single flag, not a count: if two holds overlap, the one that ends first lowers it for
// both.
void GamePlaySceneStage::busyFor(double seconds) {
  busy_ = true;
  Steps()
      .wait(seconds)
      .call(this, [](GamePlaySceneStage* self) { self->busy_ = false; })
      .runOn(this);
}

// Decorating.

void GamePlaySceneStage::chooseCategory(int category) {
  // Must be set before gridFun, which uses it as an index and would go out of range with -1.
  currentCategory_ = category;
  busyFor(kCategorySeconds);
  // Clearing all highlights first also lets a category chosen twice in a row fade in from nothing
  // again.
  for (Node* button : categoryButtons_) childOrStandIn(button, "inner")->setOpacity(0);
  childOrStandIn(categoryButtons_[category], "inner")->runAction(FadeIn::create(0.3));
  stagePanelTimeline_->play("gridIn", false);
  gridFun();
  playEffect(stage::kCategory);
}

void GamePlaySceneStage::gridFun() {
  for (const auto& category : icons_) {
    for (Sprite* icon : category) icon->setVisible(false);
  }
  for (Sprite* icon : icons_[currentCategory_]) icon->setVisible(true);
}

// The icons stay visible for 0.33 s while the grid's leaving animation plays, then are hidden;
// busy_ stays up for the remaining 0.17 s, making 0.5 s in all. One sequence does both, so busyFor
// is not used.
void GamePlaySceneStage::gridFunOut() {
  stagePanelTimeline_->play("gridOut", false);
  busy_ = true;
  Steps()
      .wait(kGridOutSeconds)
      .call(this,
            [](GamePlaySceneStage* self) {
              for (const auto& category : self->icons_) {
                for (Sprite* icon : category) icon->setVisible(false);
              }
            })
      .wait(kCategorySeconds - kGridOutSeconds)
      .call(this, [](GamePlaySceneStage* self) { self->busy_ = false; })
      .runOn(this);
}

void GamePlaySceneStage::pickIcon(int category, int item) {
  playEffect(stage::kPick);
  playEffect(numbered("sounds/danceExp/", std::rand() % 4, ".mp3"));
  updateTexture(category, categoryFolder(category) + std::to_string(item) + ".png",
                icons_[category][item], decorations_[category], item);
  gridFunOut();
}

// Picking again in a finished category is allowed: the decoration changes its picture and the
// category simply stays done.
void GamePlaySceneStage::updateTexture(int category, const std::string& picture, Sprite*,
                                       Sprite* target, int) {
  playEffect(stage::kApply);
  particle(kDecorationBurst)->resetSystem();
  categoryDone_[category] = true;
  pop(childOrStandIn(categoryButtons_[category], "tick"));
  bool allDone = true;
  for (bool done : categoryDone_) allDone = allDone && done;
  // The button comes up with the pick that completes the last open category. Later picks run pop
  // again, which leaves the scale at 1.
  if (allDone) pop(stageDoneButton_);
  // The step runs later than this call, so it holds the decoration weakly and takes its own copy
  // of the path, which pickIcon passes as a temporary.
  WeakRef<Sprite> weakTarget(target);
  Steps()
      .wait(0)
      .call([weakTarget, picture] {
        if (Sprite* decoration = weakTarget.get()) {
          decoration->setVisible(true);
          decoration->setTexture(picture);
        }
      })
      .sound(numbered("nEx_", std::rand() % 6, ".mp3"))
      .sound(numbered("sounds/success_", std::rand() % 3, ".mp3"))
      .runOn(this);
}

void GamePlaySceneStage::decorationDone() {
  // Set once and lowered only in init: from here on guide gives the hints for composing and
  // dancing.
  decorated_ = true;
  // Scale 0 goes in at once, not over time, so the button is not left on offer while its panel
  // leaves.
  stageDoneButton_->setScale(0);
  stagePanelTimeline_->play("outGoing", false);
  for (const DancingGirl& dancer : dancers_) dancer.node->setVisible(true);
  particle(kEndScene)->resetSystem();
  particle(kHearts)->resetSystem();
  busy_ = true;
  Steps()
      .wait(kPanelSeconds)
      .play(dancePanelTimeline_.get(), "inComing")
      .call(this, [](GamePlaySceneStage* self) { self->busy_ = false; })
      .runOn(this);
}

// Composing.

void GamePlaySceneStage::placeMove(int move) {
  // The flash plays even when all slots are full, so the touch still gets an answer.
  Node* inner = childOrStandIn(moveButtons_[move], "inner");
  inner->runAction(
      Sequence::create({FadeIn::create(0.3), DelayTime::create(0.2), FadeOut::create(0.3)}));
  // Takes the lowest empty slot: with 0 and 2 filled the move goes into 1, so a gap left by
  // clearSlot is filled first.
  int free = 0;
  while (free < kStageSlots && slotFilled_[free]) ++free;
  if (free == kStageSlots) return;
  danceDoneButton_->setScale(1);
  slotFilled_[free] = true;
  slotMove_[free] = move;
  if (auto* picture = dynamic_cast<Sprite*>(childOrStandIn(slots_[free], "sprite"))) {
    picture->setTexture(numbered("Decoration/d_", move, ".png"));
  }
  // The tick jumps to full size instead of growing, because the move button's row reads its scale:
  // a slow tick would let a second tap place the same move again.
  childOrStandIn(moveButtons_[move], "tick")->setScale(1);
  scaleOver(childOrStandIn(slots_[free], "cross"), kSlotSeconds, kCrossScale);
  scaleOver(childOrStandIn(slots_[free], "sprite"), kSlotSeconds, 1);
}

void GamePlaySceneStage::clearSlot(int slot) {
  // Must come before slotMove_ is reset, since -1 is no valid index. The slot row's slotFilled_
  // test guarantees a move here.
  childOrStandIn(moveButtons_[slotMove_[slot]], "tick")->setScale(0);
  scaleOver(childOrStandIn(slots_[slot], "cross"), kSlotSeconds, 0);
  scaleOver(childOrStandIn(slots_[slot], "sprite"), kSlotSeconds, 0);
  // The slot counts as empty at once, though its picture takes 0.3 s to shrink. The other slots do
  // not move up; playSlotsFrom skips the gap.
  slotFilled_[slot] = false;
  slotMove_[slot] = -1;
  // The button comes back only if some slot is still filled, so a dance cannot be started with
  // nothing to play.
  danceDoneButton_->setScale(0);
  for (bool filled : slotFilled_) {
    if (filled) danceDoneButton_->setScale(1);
  }
}

// Dancing.

void GamePlaySceneStage::startDance() {
  danceDoneButton_->setScale(0);
  dancePanelTimeline_->play("outGoing", false);
  // Counted per start, not per round of the loop; replay reads it to tell the first dance from the
  // second.
  ++danceCount_;
  particle(kHearts)->resetSystem();
  busy_ = true;
  Steps()
      .wait(kPanelSeconds)
      .call(this,
            [](GamePlaySceneStage* self) {
              self->stopbackGroundMusic();
              self->playbackGroundMusic(stage::kDanceMusic);
              // Both resets must come before dance, which returns at once while danceStopped_ is
              // set and counts its first round itself.
              self->danceStopped_ = false;
              self->roundsStarted_ = 0;
              self->dance();
              self->busy_ = false;
            })
      .runOn(this);
}

// Begins one round. playSlotsFrom comes back here after the last filled slot, so this runs again
// for each repeat.
void GamePlaySceneStage::dance() {
  if (danceStopped_) return;
  // Only the first round after a start finds these small; in later rounds they are at full size
  // and are left alone.
  for (Node* button : {replayButton_, static_cast<Node*>(cameraButton())}) {
    if (button->getScale() < 0.3f) pop(button);
  }
  gameLog("dplave value = %d", slotMove_[2]);
  ++roundsStarted_;
  playSlotsFrom(0);
}

// Works out the next useful touch from the current state, keeping no record of earlier hints.
// While decorating, the done button comes first, then the first icon of the open category, then
// the first category without a decoration. A node that canGuideTo refuses yields an empty guide.
Guide GamePlaySceneStage::guide() const {
  auto live = [](const Node* node) { return canGuideTo(node) ? Guide{.touch = node} : Guide{}; };
  if (!decorated_) {
    if (canGuideTo(stageDoneButton_)) return live(stageDoneButton_);
    if (currentCategory_ >= 0 && canGuideTo(icons_[currentCategory_][0])) {
      return live(icons_[currentCategory_][0]);
    }
    for (int c = 0; c < kStageCategories; ++c) {
      if (!categoryDone_[c]) return live(categoryButtons_[c]);
    }
    return {};
  }
  if (canGuideTo(replayButton_)) {
    // During the first round there is only something to watch; replay is suggested from the second
    // round on, when the whole dance has been seen once.
    return roundsStarted_ > 1 ? live(replayButton_) : Guide{.watching = true};
  }
  bool slotFree = false;
  for (bool filled : slotFilled_) slotFree = slotFree || !filled;
  // Suggests the first unticked move while a slot is free; with moves 0 and 1 placed, that is move
  // 2. With no free slot or no unticked move, the done button is next.
  for (int k = 0; k < kStageMoves && slotFree; ++k) {
    if (moveTicks_[k]->getScale() < 0.5f) return live(moveButtons_[k]);
  }
  return live(danceDoneButton_);
}

// Plays the first filled slot from `first` on; 3.3334 s later the next filled one follows, and
// after the last the dance starts again from the top. With no filled slot left, it ends.
void GamePlaySceneStage::playSlotsFrom(int first) {
  // With slots 0 and 2 filled, a call with 1 skips to 2 and plays that.
  int slot = first;
  while (slot < kStageSlots && !slotFilled_[slot]) ++slot;
  if (slot == kStageSlots) return;
  const std::string move = numbered("dance_", slotMove_[slot]);
  for (std::size_t d = 0; d < dancers_.size(); ++d) danceTimeline(d)->play(move, false);
  Action* next = Steps()
                     .wait(kMoveSeconds)
                     .call(this,
                           [slot](GamePlaySceneStage* self) {
                             if (self->danceStopped_) return;
                             // The slots are read again when the wait is over, not remembered from
                             // the start of the move. Going through dance at the end, rather than
                             // straight to slot 0, is what counts the new round.
                             bool later = false;
                             for (int s = slot + 1; s < kStageSlots; ++s) {
                               later = later || self->slotFilled_[s];
                             }
                             if (later) {
                               self->playSlotsFrom(slot + 1);
                             } else {
                               self->dance();
                             }
                           })
                     .runOn(this);
  // Each continuation is a new action, so the tag has to be set every time.
  next->setTag(kDanceLoopTag);
}

// Stops the loop, including its pending continuation: a dance started again within the wait
// would otherwise run two loops at once.
void GamePlaySceneStage::stopDancing() {
  danceStopped_ = true;
  stopActionByTag(kDanceLoopTag);
}

void GamePlaySceneStage::replay() {
  // The count is 1 after the first dance, so replay reopens the panel; after the second it is 2
  // and the winners are crowned.
  if (danceCount_ == 2) {
    crownWinners();
    return;
  }
  // Back at 0, both buttons are below the 0.3 that dance tests, so the next dance pops them up
  // again.
  replayButton_->setScale(0);
  cameraButton()->setScale(0);
  stopbackGroundMusic();
  playbackGroundMusic(sounds::kMusic);
  dancers_[0].breathing->play("breathing", true);
  dancePanelTimeline_->play("inComing", false);
  particle(kHearts)->resetSystem();
  busy_ = true;
  stopDancing();
  Steps()
      .wait(kPanelSeconds)
      .call(this,
            [](GamePlaySceneStage* self) {
              self->busy_ = false;
              // The slots still hold the moves of the last dance, so it can be started again
              // without placing anything.
              self->danceDoneButton_->setScale(1);
            })
      .runOn(this);
}

void GamePlaySceneStage::crownWinners() {
  // No step below lowers busy_ again, so it stays up until the station finishes.
  busy_ = true;
  stopDancing();
  replayButton_->setScale(0);
  playbackGroundMusic(sounds::kMusic);
  // Builds a step for either direction; the target is copied into it because the step runs long
  // after this call.
  auto moveBanner = [](Vec2 to) {
    return [to](GamePlaySceneStage* self) {
      self->winnerBanner_->runAction(
          EaseAction::create(EaseKind::SineInOut, MoveTo::create(kBannerSeconds, to)));
    };
  };
  // The banner starts in at 1 s and arrives at 1.5, the burst comes at 2, it leaves from 4 to 4.5,
  // and the station finishes at 5 s.
  Steps()
      .wait(1)
      .call(this, moveBanner(kBannerShown))
      .wait(1)
      .burst(particle(kEndScene))
      .wait(2)
      .call(this, moveBanner(kBannerAway))
      .wait(1)
      .call(this, [](GamePlaySceneStage* self) { self->finishStation(); })
      .runOn(this);
}

// The photo.

std::vector<Node*> GamePlaySceneStage::photoButtons() const {
  // The start and the end of a capture both use this list, so they act on the same nodes. The
  // dance panel is not in it: the camera button comes up only once that panel has been sent out.
  return {homeButton(), cameraButton(), replayButton_, nextButton(), stagePanel_};
}

void GamePlaySceneStage::takePhoto() {
  startPhotoCapture(
      *this, photoButtons(),
      [this](bool succeeded, const std::string& path) { onScreenShot(succeeded, path); },
      SoundButtonInPhoto::Kept);
}

// Runs after a failed capture too; the outcome is passed on and the path is not needed here.
void GamePlaySceneStage::onScreenShot(bool succeeded, const std::string&) {
  finishPhotoCapture(*this, succeeded, cameraButton(), photoButtons());
}
