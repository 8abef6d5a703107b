#include "stations/contest_ann.h"

#include <cassert>
#include <string>
#include <type_traits>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/tap_step.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

// The tools in the order the touch tests go through them: the five buttons, the two paste
// tools, the three cereal tools (the spoon once for each spoonful), the mobile (once for each
// message). Each row's steps arm the next step's.
enum Tool : int {
  kPhone,
  kPaste,
  kBowl,
  kPerfume,
  kMobileGrid,
  kBrush,
  kWater,
  kCereal,
  kMilk,
  kSpoon0,
  kSpoon1,
  kSpoon2,
  kMessage0,
  kMessage1,
  kToolCount,
};
constexpr int kSpoonfuls = 3;
constexpr int kMessages = 2;

// The button row's particle systems, in its order.
constexpr std::size_t kBurst = 0;
constexpr std::size_t kTrail = 1;

constexpr const char* kStartSound = "sounds/contesstart.mp3";
constexpr const char* kClockSound = "sounds/clock-tick-sound.mp3";
constexpr const char* kBrushSound = "sounds/teeth-brushrub.mp3";
constexpr const char* kDropSound = "sounds/drop.mp3";
constexpr const char* kCallSound = "sounds/when-call.mp3";
constexpr const char* kMessageSounds[kMessages] = {"sounds/pop3.mp3", "sounds/pop4.mp3"};

constexpr Vec2 kBrushRest{386.5f, 104.93f};
constexpr Vec2 kPerfumeRest{58.22f, 192.33f};
constexpr Vec2 kPopUpShown{611.38f, 110.94f};

// The toothbrush rubs the teeth zone's opacity down until it falls below 21, then it is gone.
constexpr uint8_t kTeethClean = 21;
constexpr int kBrushSoundEvery = 40;
constexpr double kRefuseAfterLetGo = 0.3;

// Paused frames: the state each step starts from.
constexpr int kPhoneFrame = 130;     // working: the phone on its way to the girl
constexpr int kTalkedFrame = 305;    // face: the phone call over
constexpr int kBowlFrame = 420;      // working: the buttons once the bowl is taken
constexpr int kMobileFrame = 720;    // working: the buttons once the mobile is taken
constexpr int kPasteFrame = 260;     // paste: toothbrush and water at rest, paste on the brush
constexpr int kSpoonFrame = 650;     // cereal: the spoon at rest by the full bowl
constexpr int kMouthShutFrame = 30;  // girl: at rest, mouth closed

}  // namespace

const StationRecord kContestAnnRecord{
    .number = 1,
    .createScene = &GamePlaySceneContestAnn::createScene,
    .sceneFile = "contestAnn.csb",
    .girlFile = "contestAnnGirl.csb",
    .girlTimelines = 2,  // the girl (breathing, eating), then her face
    .buttons = ButtonRow{.home = {60, 580},
                         .next = {890, 580},
                         .sound = {150, 580},
                         .particles = {{"particles/endScene.plist", {480, 320}, 5},
                                       {"particles/moveParticle.plist", {480, 320}, 6},
                                       // built stopped; this station never starts it
                                       {"particles/dressExp.plist", {510, 50}, 6}}},
    .exitMenuZ = 100,
    .homePointer = 1,
    .next = 2,
    .trail = kTrail,
};

bool GamePlaySceneContestAnn::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  loadScene();
  findNodes();
  LoadButton();
  addTools();  // the rows name the particle systems LoadButton builds
  return true;
}

void GamePlaySceneContestAnn::findNodes() {
  mobile_ = childOrStandIn(sceneNode(), "dummyMobile");
  backTimeline_ = SceneDocuments::runTimelinePaused(childOrStandIn(sceneNode(), "BackBg"),
                                                    "contestAnnBack.csb");
  backTimeline_->play("CurtinAni", true);
  loadGirl();
  Node* lips = childAtPath(girl(), {"MainBone", "BodyBone", "faceBone", "lipBone"});
  bubble_ = childOrStandIn(lips ? lips : girl(), "bubble");

  Node* working = childOrStandIn(sceneNode(), "workingBg");
  workingTimeline_ = SceneDocuments::runTimelinePaused(working, "contestWorking.csb");
  for (int n = 0; n < 5; ++n) buttons_[n] = childOrStandIn(working, numbered("btn", n));
  for (int n = 0; n < 2; ++n) popUps_[n] = childOrStandIn(working, numbered("popUp", n));
  perfumeTarget_ = childOrStandIn(working, "dummyperfume");

  Node* paste = childOrStandIn(sceneNode(), "PasteMakingBg");
  pasteTimeline_ = SceneDocuments::runTimelinePaused(paste, "contestPasteWorking.csb");
  for (int n = 0; n < 2; ++n) pasteTools_[n] = childOrStandIn(paste, numbered("item", n));

  teethZone_ = childOrStandIn(sceneNode(), "dummy");

  cerealPanel_ = childOrStandIn(sceneNode(), "CerelackBg");
  cerealTimeline_ = SceneDocuments::runTimelinePaused(cerealPanel_, "contestAnnEating.csb");
  for (int n = 0; n < 3; ++n) cerealTools_[n] = childOrStandIn(cerealPanel_, numbered("item", n));
}

void GamePlaySceneContestAnn::addTools() {
  const ToolRow rows[] = {
      phoneRow(),  pasteRow(),  bowlRow(),     perfumeRow(),  mobileGridRow(),
      brushRow(),  waterRow(),  pourRow(0),    pourRow(1),    spoonRow(0),
      spoonRow(1), spoonRow(2), messageRow(0), messageRow(1),
  };
  static_assert(std::extent_v<decltype(rows)> == kToolCount, "one row per tool");
  for (const ToolRow& row : rows) {
    [[maybe_unused]] const int tool = board_.add(row);
    assert(tool == &row - rows && "the rows are numbered as the tools");
  }
}

// After the alarm clock: the phone is brought to the girl, the contest pop-up shows, she
// answers, the phone goes and she is shown close up, mouth open for the toothpaste.
ToolRow GamePlaySceneContestAnn::phoneRow() {
  Timeline* face = girlTimeline(1);
  return tapStepRow({.node = buttons_[0],
                     .sound = sounds::kSelection,
                     .timeline = workingTimeline_.get(),
                     .snapToFrame = kPhoneFrame,
                     .segment = "MobileMoveonGirl",
                     .alsoOnTap = [face] { face->play("MobilePhonePopup", false); },
                     .endsTests = false,
                     .sequence = Steps()
                                     .wait(1)
                                     .moveTo(popUps_[0], 1, kPopUpShown, EaseKind::BackInOut)
                                     .wait(1)
                                     .sound("sounds/popups1.mp3")
                                     .wait(3)
                                     .fadeOut(popUps_[0], 1)
                                     .wait(1)
                                     .fadeIn(popUps_[1], 1)
                                     .wait(1)
                                     .sound("sounds/popups2.mp3")
                                     .play(face, "MobilePopUpLipising", true)
                                     .wait(2)
                                     .pauseAt(face, kTalkedFrame)
                                     .fadeOut(popUps_[1], 1)
                                     .wait(1)
                                     .play(workingTimeline_.get(), "RemoveMobile")
                                     .play(face, "RemoveMobilePhonePopup")
                                     .wait(1)
                                     .then(reaction())
                                     .wait(3)
                                     .play(sceneTimeline(), "GirlZoomIn")
                                     .wait(2)
                                     .play(face, "PasteMouthOpen")
                                     .play(workingTimeline_.get(), "ButtonAni1", true)
                                     .arm(board_, kPaste)});
}

// The toothpaste squeezed onto the brush, which is then offered.
ToolRow GamePlaySceneContestAnn::pasteRow() {
  Timeline* paste = pasteTimeline_.get();
  return tapStepRow({.node = buttons_[1],
                     .sound = sounds::kSelection,
                     .timeline = workingTimeline_.get(),
                     .segment = "PasteDropOnBrush",
                     .alsoOnTap = [paste] { paste->play("PasteDropOnBrush", false); },
                     .endsTests = false,
                     .sequence = Steps()
                                     .wait(0.5)
                                     .sound("sounds/paste-apply.mp3")
                                     .wait(1.5)
                                     .stopEffects()
                                     .wait(1)
                                     .play(paste, "itemAni0", true)
                                     .arm(board_, kBrush)});
}

// The bowl button brings in the cereal corner.
ToolRow GamePlaySceneContestAnn::bowlRow() {
  return tapStepRow({.node = buttons_[2],
                     .sound = sounds::kSelection,
                     .timeline = workingTimeline_.get(),
                     .snapToFrame = kBowlFrame,
                     .endsTests = false,
                     .sequence = Steps()
                                     .fadeIn(cerealPanel_, 1)
                                     .wait(1.5)
                                     .play(cerealTimeline_.get(), "itemAni0", true)
                                     .arm(board_, kCereal)});
}

// The perfume dragged onto her neck: one move that meets the target sprays it.
ToolRow GamePlaySceneContestAnn::perfumeRow() {
  Timeline* working = workingTimeline_.get();
  return {.node = buttons_[3],
          .gesture = Gesture::Drag,
          .restPosition = kPerfumeRest,
          .targets = {perfumeTarget_},
          .letGo = GoBack::Snap,
          .refuseSeconds = kRefuseAfterLetGo,
          .onTouch =
              [this, working] {
                playEffect(sounds::kSelection);
                working->play("Empty", false);
              },
          .afterLetGo = Steps().play(working, "ButtonAni3", true),
          .onDone = [working] { working->play("PerfumeWorking", false); },
          .done = Steps()
                      .wait(3)
                      .stopEffects()
                      .wait(1)
                      .then(reaction())
                      .wait(3)
                      .sound(kCallSound)
                      .play(working, "ButtonAni4", true)
                      .arm(board_, kMobileGrid)};
}

// The mobile button brings in the mobile with its grid; a call tone, then its hint.
ToolRow GamePlaySceneContestAnn::mobileGridRow() {
  Timeline* main = sceneTimeline();
  return tapStepRow({.node = buttons_[4],
                     .sound = sounds::kSelection,
                     .timeline = workingTimeline_.get(),
                     .snapToFrame = kMobileFrame,
                     .alsoOnTap = [main] { main->play("MobileGridCome", false); },
                     .endsTests = false,
                     .sequence = Steps()
                                     .wait(1)
                                     .sound(kCallSound)
                                     .play(main, "indication0", true)
                                     .arm(board_, kMessage0)});
}

// The toothbrush rubbed over the teeth until the teeth zone has faded; the foam shows while
// the brush is on the teeth. Its progress survives letting go.
ToolRow GamePlaySceneContestAnn::brushRow() {
  Timeline* paste = pasteTimeline_.get();
  Timeline* face = girlTimeline(1);
  Node* bubble = bubble_;
  return {.node = pasteTools_[0],
          .gesture = Gesture::Rub,
          .restPosition = kBrushRest,
          .rubs = {{teethZone_, teethZone_, {{Rub::Clear, kTeethClean}}, 0}},
          .rubSound = kBrushSound,
          .soundEvery = kBrushSoundEvery,
          .letGo = GoBack::Snap,
          .whenDone = GoBack::Snap,
          .refuseSeconds = kRefuseAfterLetGo,
          .onTouch =
              [this, paste] {
                playEffect(sounds::kSelection);
                paste->gotoFrameAndPause(kPasteFrame);
                paste->play("Empty0", false);
              },
          .onMove = [bubble](bool over) { bubble->setVisible(over); },
          .onLetGo = [bubble] { bubble->setVisible(false); },
          .afterLetGo = Steps().play(paste, "itemAni0", true),
          .onDone =
              [this, bubble, face] {
                stopAllEffect();
                bubble->setVisible(false);
                face->play("PasteMouthlipChange", false);
              },
          .done = Steps().wait(1).play(paste, "itemAni1", true).arm(board_, kWater)};
}

// The water poured into her mouth; she gargles, her teeth shine, and she is shown whole again.
ToolRow GamePlaySceneContestAnn::waterRow() {
  Timeline* face = girlTimeline(1);
  return tapStepRow({.node = pasteTools_[1],
                     .sound = sounds::kSelection,
                     .timeline = pasteTimeline_.get(),
                     .snapToFrame = kPasteFrame,
                     .segment = "WaterDropinMouth",
                     .endsTests = false,
                     .sequence = Steps()
                                     .wait(0.5)
                                     .sound(kDropSound, true)
                                     .wait(2.5)
                                     .stopEffects()
                                     .wait(0.5)
                                     .play(face, "Watergigling")
                                     .sound("sounds/water-guggling.mp3", true)
                                     .wait(1.5)
                                     .stopEffects()
                                     .wait(1.5)
                                     .burst(particle(kBurst))
                                     .sound("sounds/teeth-smells-good.mp3")
                                     .wait(2)
                                     .play(sceneTimeline(), "GirlZoomOut")
                                     .wait(2)
                                     .play(face, "GeneralAni")
                                     .play(workingTimeline_.get(), "ButtonAni2", true)
                                     .arm(board_, kBowl)});
}

// The cereal (n = 0), then the milk (n = 1), poured into the bowl; after the milk they leave
// and the spoon is offered.
ToolRow GamePlaySceneContestAnn::pourRow(int n) {
  Timeline* cereal = cerealTimeline_.get();
  Steps next = n == 0 ? Steps().play(cereal, "itemAni1", true).arm(board_, kMilk)
                      : Steps()
                            .burst(particle(kBurst))
                            .wait(2)
                            .play(cereal, "Removeitem")
                            .wait(2)
                            .play(cereal, "itemAni2", true)
                            .arm(board_, kSpoon0);
  const std::string pour = numbered("Drop", n);
  return tapStepRow(
      {.node = cerealTools_[n],
       .sound = sounds::kSelection,
       .timeline = cereal,
       .segment = pour.c_str(),
       .endsTests = false,
       .sequence =
           Steps().wait(0.5).sound(kDropSound, true).wait(3).stopEffects().wait(1.5).then(next)});
}

// One spoonful: the spoon to her mouth, she eats; after the third the bowl goes and the perfume
// is offered.
ToolRow GamePlaySceneContestAnn::spoonRow(int spoonful) {
  Timeline* cereal = cerealTimeline_.get();
  Timeline* girlBody = girlTimeline(0);
  Steps next = spoonful + 1 < kSpoonfuls
                   ? Steps().play(cereal, "itemAni2", true).arm(board_, kSpoon0 + spoonful + 1)
                   : Steps()
                         .then(reaction())
                         .wait(2)
                         .play(cereal, "RemoveBowal")
                         .wait(1)
                         .play(workingTimeline_.get(), "ButtonAni3", true)
                         .arm(board_, kPerfume);
  return tapStepRow({.node = cerealTools_[2],
                     .sound = sounds::kSelection,
                     .timeline = cereal,
                     .snapToFrame = kSpoonFrame,
                     .segment = "Eating",
                     .endsTests = false,
                     .sequence = Steps()
                                     .wait(1)
                                     .pauseAt(girlBody, kMouthShutFrame)
                                     .play(girlBody, "EatingAniMouthOpen")
                                     .wait(1)
                                     .sound("sounds/eat2.mp3")
                                     .play(girlBody, "EatingAni")
                                     .wait(2)
                                     .play(girlBody, "Breathing", true)
                                     .sound("sounds/when-eating.mp3")
                                     .then(next)});
}

// A message read on the mobile; after the second the station is done.
ToolRow GamePlaySceneContestAnn::messageRow(int message) {
  Timeline* main = sceneTimeline();
  Steps next = message + 1 < kMessages
                   ? Steps().play(main, "indication1").arm(board_, kMessage0 + message + 1)
                   : Steps()
                         .burst(particle(kBurst))
                         .wait(2)
                         .play(main, "RemoveMobileGrid")
                         .wait(1)
                         .play(workingTimeline_.get(), "RemoveButton")
                         .wait(1.666)
                         .then(finish());
  const std::string show = numbered("MessageShow", message);
  return tapStepRow({.node = mobile_,
                     .sound = kMessageSounds[message],
                     .timeline = main,
                     .segment = show.c_str(),
                     .endsTests = false,
                     .sequence = Steps().wait(2).then(next)});
}

// The girl's reaction: a burst and her happy face.
Steps GamePlaySceneContestAnn::reaction() const {
  return Steps().burst(particle(kBurst)).play(girlTimeline(1), "GeneralAni");
}

Steps GamePlaySceneContestAnn::finish() {
  return Steps().call(this, [](GamePlaySceneContestAnn* station) { station->finishStation(); });
}

// The alarm clock ticks, rings and wakes the girl; the buttons come in and the phone is offered.
void GamePlaySceneContestAnn::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  playEffect(kStartSound);
  Timeline* main = sceneTimeline();
  Steps()
      .wait(3)
      .play(main, "clockworking")
      .sound(kClockSound)
      .wait(5.6666)
      .play(main, "clockringing", true)
      .wait(3)
      .play(main, "girlwakeUp")
      .wait(2)
      .play(workingTimeline_.get(), "buttonCome")
      .wait(1.5)
      .play(workingTimeline_.get(), "ButtonAni0", true)
      .arm(board_, kPhone)
      .runOn(this);
}
