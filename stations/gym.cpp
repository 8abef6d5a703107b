/*
 * Runs three press-and-hold exercises in turn, each a row of the tool board, which measures the
 * holding and fills the bar. A press leads to startExercise, a lift before the bar is full to
 * interrupt, and a full bar to the steps of endOfExercise, which arm the next row or finish the
 * station. The intro in onEnterTransitionDidFinish arms the first row. The exercises share one
 * bar, one button column and one caption, so an ending has to reset these before the next press.
 */
#include "stations/gym.h"

#include <cassert>

#include "engine/document/scene_documents.h"
#include "engine/scene/node.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

// What differs between the exercises. The press, the lift and the ending look it up by the
// exercise's index.
struct Exercise {
  const char* button;
  const char* girl;
  const char* girlFile;
  const char* segment;     // looped while she exercises
  const char* startVoice;  // on every press
  const char* pulse;       // the button column's hint for this button
  const char* expression;  // when her bar is full
  bool cheersAfterChime;   // the expression after the completion chime, or before it
};
// In order; the tool board's rows carry the same numbers (0, 1, 2).
constexpr Exercise kExercises[kGymExercises] = {
    {"btn0", "girl1", "girl2ForGym1.csb", "hulaAni", "sounds/gym/speaking/while-exercise (1).mp3",
     "btnAni1", "sounds/expressions/3.mp3", true},
    {"btn1", "girl2", "girl2ForGym2.csb", "exercise", "sounds/gym/speaking/while-exercise (2).mp3",
     "btnAni2", "sounds/expressions/5.mp3", false},
    {"btn2", "girl3", "girl2ForGym3.csb", "exercise", "sounds/gym/speaking/while-exercise (2).mp3",
     "btnAni3", "sounds/expressions/7.mp3", false},
};

constexpr const char* kButtonsFile = "gym_Btns.csb";
constexpr const char* kCaptionFile = "text.csb";
constexpr const char* kStartVoice = "sounds/gym/speaking/start.mp3";
constexpr const char* kHoldIt = "sounds/party/speaking/hold-it.mp3";

constexpr double kHoldSeconds = 10;  // of holding, from an empty bar to a full one
constexpr int kGirlAtRest = 20;      // the frame of the girls' timelines with nobody exercising
constexpr int kButtonsAtRest = 50;   // the column's frame with no pulse
constexpr int kNoCaption = 0;
constexpr double kUntilPopup = 1.7;  // after the third bar is full

// The button row's particle systems.
constexpr std::size_t kBurst = 0;
constexpr std::size_t kTrail = 1;

}  // namespace

const StationRecord kGymRecord{
    .number = 8,
    .createScene = &GamePlaySceneGym::createScene,
    .sceneFile = "gym.csb",
    .buttons = ButtonRow{.home = {640, 60},
                         .next = {890, 60},
                         .sound = {765, 60},
                         .particles = {{"particles/explosion.plist", {480, 320}, 5},
                                       {"particles/tinyExp.plist", {480, 320}, 6}}},
    .exitMenuZ = 30,
    .homePointer = 8,
    .next = 9,
    .nextAsHome = true,
    .trail = kTrail,
    // Home and next leave; the buttons are still tested for the touch.
    .frameButtonsEndTouch = false,
};

bool GamePlaySceneGym::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  playbackGroundMusic(sounds::kMusic);
  loadButtonRow();
  loadParticles();
  loadScene();
  sceneTimeline()->play("MainBackAni", true);
  findNodes();
  // Must follow findNodes and loadParticles: the rows and their ending steps take the node,
  // timeline and particle pointers while they are built, not when they run.
  addExercises();
  return true;
}

void GamePlaySceneGym::findNodes() {
  Node* scene = sceneNode();
  for (int k = 0; k < kGymExercises; ++k) {
    girls_[k] = childOrStandIn(scene, kExercises[k].girl);
    girlTimelines_[k] = SceneDocuments::runTimelinePaused(girls_[k], kExercises[k].girlFile);
  }
  buttons_ = childOrStandIn(scene, "btns");
  buttonsTimeline_ = SceneDocuments::runTimelinePaused(buttons_, kButtonsFile);
  captionTimeline_ = SceneDocuments::runTimelinePaused(childOrStandIn(scene, "text"), kCaptionFile);
  bar_ = childOrStandIn(scene, "bar");
  timer_ = childOrStandIn(bar_, "timer");
  bar_->setVisible(false);
}

void GamePlaySceneGym::addExercises() {
  for (int k = 0; k < kGymExercises; ++k) {
    [[maybe_unused]] const int row =
        board_.add({.node = childOrStandIn(buttons_, kExercises[k].button),
                    .gesture = Gesture::Hold,
                    .bar = timer_,
                    .holdSeconds = kHoldSeconds,
                    .onTouch = [this, k] { startExercise(k); },
                    .onLetGo = [this, k] { interrupt(k); },
                    .done = endOfExercise(k)});
    // The steps arm rows by exercise number, so row and exercise have to agree.
    assert(row == k && "one row per exercise, in order");
  }
}

void GamePlaySceneGym::startExercise(int k) {
  playEffect(sounds::kSelection);
  // Ends the looping pulse while the button is held; interrupt starts it again.
  buttonsTimeline_->gotoFrameAndPause(kButtonsAtRest);
  // The girls change places at the press, not when the earlier bar fills, so the one who has
  // finished stays on screen breathing until then. On a resumed press this changes nothing.
  if (k > 0) {
    girls_[k - 1]->setVisible(false);
    girls_[k]->setVisible(true);
  }
  girlTimelines_[k]->play(kExercises[k].segment, true);
  bar_->setVisible(true);
  captionTimeline_->play("text1", true);
  playEffect(kExercises[k].startVoice);
  playEffect(kHoldIt);
}

// Leaves the bar and the timer's scale alone, so that the next press goes on from there. The
// caption changes to its second segment, and the girl goes back to her resting frame before she
// breathes.
void GamePlaySceneGym::interrupt(int k) {
  stopAllEffect();
  girlTimelines_[k]->gotoFrameAndPause(kGirlAtRest);
  girlTimelines_[k]->play("breathing", true);
  buttonsTimeline_->play(kExercises[k].pulse, true);
  captionTimeline_->play("text2", false);
}

Steps GamePlaySceneGym::endOfExercise(int k) {
  Timeline* girl = girlTimelines_[k].get();
  const bool last = k + 1 == kGymExercises;
  const Exercise& exercise = kExercises[k];
  const char* firstSound = exercise.cheersAfterChime ? sounds::kCompletion : exercise.expression;
  const char* secondSound = exercise.cheersAfterChime ? exercise.expression : sounds::kCompletion;
  Steps end;
  // The timer is shared, so it is emptied here for the next girl. Effects stop before the two
  // sounds, because a stop after them would cut them off together with the voices of the hold. For
  // k = 1 the expression comes first and the chime second.
  end.hide(bar_)
      .call(this, [](GamePlaySceneGym* gym) { gym->timer_->setScaleX(0); })
      .pauseAt(captionTimeline_.get(), kNoCaption)
      .burst(particle(kBurst))
      .stopEffects()
      .sound(firstSound)
      .sound(secondSound)
      .pauseAt(girl, kGirlAtRest)
      .play(girl, "breathing", true);
  if (last) {
    return end.wait(kUntilPopup).call(this, [](GamePlaySceneGym* gym) { gym->finishStation(); });
  }
  // After k = 0 the second button pulses with btnAni2 and row 1 is armed; the second girl appears
  // only when it is pressed.
  return end.play(buttonsTimeline_.get(), kExercises[k + 1].pulse, true).arm(board_, k + 1);
}

void GamePlaySceneGym::onEnter() {
  hookLoadingScreen();
  // The first girl starts alone; startExercise reveals the others.
  girls_[1]->setVisible(false);
  girls_[2]->setVisible(false);
  StationFrame::onEnter();  // the exit menu, then the engine's own entry
}

void GamePlaySceneGym::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  stopAllEffect();
  // The waits add up to 4.4 seconds (3.0 and 1.4) before the first button is armed, which leaves
  // the button column time to come in.
  Steps()
      .wait(3.0)
      .sound(kStartVoice)
      .play(girlTimelines_[0].get(), "breathing", true)
      .play(buttonsTimeline_.get(), "btnsCome")
      .wait(1.4)
      .play(buttonsTimeline_.get(), kExercises[0].pulse, true)
      .arm(board_, 0)
      .runOn(this);
}
