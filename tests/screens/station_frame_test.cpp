// The frame every station shares, seen through the dress-up and make-up stations: what the
// build puts up, the touch lock, the banner squeeze and the black band, the photo step under a
// banner, the step scripts, the rubbing move and the station table.
#include <algorithm>

#include "engine/core/release_pool.h"
#include "engine/core/strict_mode.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "screens/wardrobe_station_fixture.h"
#include "stations/station_frame.h"
#include "stations/step_sequence.h"
#include "stations/tool_board.h"
#include "stations/touch_tools.h"
#include "support/station_table_with_a_gap.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// Takes the first child of whichever scene is running at the moment of the call, so a pointer kept
// across a scene change no longer matches it. The scene must already have a child, since front()
// on an empty list is undefined.
Node* mainLayer() {
  return Director::instance().getRunningScene()->getChildren().front();
}

// Looks only at direct children and compares the whole picture path. The first match wins and the
// result is null when nothing matches, so a missing picture can be told from a misplaced one.
Sprite* childShowing(Node* parent, const std::string& picture) {
  for (Node* child : parent->getChildren()) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && sprite->getPicturePath() == picture) return sprite;
  }
  return nullptr;
}

using StationFrameTest = WardrobeStationTest;

// Declared ahead because the records below need the addresses of these two functions, while the
// functions need the classes that are built from the records.
Scene* createButtonsOfItsOwnStation();

Scene* createStationWithoutPhysics();

// The homePointer of 3 is the value the home button's test expects to find stored in the settings.
const StationRecord kOwnButtonsRecord{
    .number = 3, .createScene = &createButtonsOfItsOwnStation, .sceneFile = "", .homePointer = 3};
// Differs from the record above in two tested ways: no physics world in the scene, and an explicit
// next station, 10, which the next button must follow.
const StationRecord kNoPhysicsRecord{.number = 9,
                                     .createScene = &createStationWithoutPhysics,
                                     .sceneFile = "",
                                     .homePointer = 9,
                                     .physics = false,
                                     .next = 10};

// A station that builds its own buttons, as the hair-style, gym, stage and cake stations do.
class ButtonsOfItsOwnStation : public StationFrame {
 public:
  ButtonsOfItsOwnStation() : ButtonsOfItsOwnStation(kOwnButtonsRecord) {}
  // Lets a derived station reuse these buttons with a record of its own.
  explicit ButtonsOfItsOwnStation(const StationRecord& record) : StationFrame(record) {}
  // The frame is set up first and a failure there ends the build before any button exists. The
  // names make the sprites reachable as @home and @next, and adoptButtons then hands them to the
  // frame, with null for the button this station does not have.
  bool init(PhysicsWorld* world) override {
    if (!initFrame(world)) return false;
    Sprite* home = Sprite::create("home.png");
    home->setName("home");
    home->setPosition(100, 100);
    addChild(home, 1);
    Sprite* next = Sprite::create("next.png");
    next->setName("next");
    next->setPosition(300, 100);
    addChild(next, 1);
    adoptButtons(home, next, nullptr);
    return true;
  }
  // While the touch lock is on the touch is declined and `answered` keeps its earlier value. Each
  // touch that gets past the lock overwrites it, so a test can read which button the frame found.
  bool onTouchBegan(Touch* touch, Event*) override {
    if (!isSceneTouchEnable()) return false;
    answered = dispatchFrameButtons(layerPoint(touch));
    return true;
  }
  FrameButton answered = FrameButton::None;
  using StationFrame::finishStation;
};

// Defined after the class because the template needs the complete type.
Scene* createButtonsOfItsOwnStation() {
  return StationFrame::createStationScene<ButtonsOfItsOwnStation>(kOwnButtonsRecord);
}

// Adds nothing but the other record, so a test may still treat it as a ButtonsOfItsOwnStation and
// read `answered`.
class StationWithoutPhysics : public ButtonsOfItsOwnStation {
 public:
  StationWithoutPhysics() : ButtonsOfItsOwnStation(kNoPhysicsRecord) {}
};

Scene* createStationWithoutPhysics() {
  return StationFrame::createStationScene<StationWithoutPhysics>(kNoPhysicsRecord);
}

TEST_F(StationFrameTest, BuildPutsUpTheButtonRowOfTheStationsTable) {
  struct Case {
    int station;
    Vec2 home, next, camera, sound;
  };
  const Case cases[] = {
      {5, {60, 582}, {400, 582}, {240, 582}, {150, 582}},
      {6, {60, 582}, {400, 582}, {240, 582}, {150, 582}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    openStation(c.station);
    EXPECT_EQ(node("@home")->getPosition(), c.home);
    EXPECT_EQ(node("@next")->getPosition(), c.next);
    EXPECT_EQ(node("@camera")->getPosition(), c.camera);
    for (const char* button : {"@home", "@next", "@camera"}) {
      EXPECT_EQ(node(button)->getLocalZOrder(), 1) << button;
    }
    EXPECT_TRUE(childShowing(mainLayer(), "Adloading/bg.png")) << "the interstitial screen";
    // The sound button is looked up by place, not by name: the search goes one level below the
    // layer's children and keeps the child that holds an item at the expected position. That
    // position is relative to the item's own parent.
    Node* soundMenu = nullptr;
    for (Node* child : mainLayer()->getChildren()) {
      for (Node* item : child->getChildren()) {
        if (item->getPosition() == c.sound) soundMenu = child;
      }
    }
    EXPECT_NE(soundMenu, nullptr) << "the sound button";
  }
}

TEST_F(StationFrameTest, BuildAddsEdgesBandFrameAndStoppedParticles) {
  openStation(6);
  const PhysicsWorld* world = Director::instance().getRunningScene()->getPhysicsWorld();
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(world->bodies().size(), 1u);
  EXPECT_EQ(world->bodies().front()->getSize(), Size(960, 640));
  EXPECT_EQ(world->bodies().front()->getEdgeWidth(), 3.0f);

  Sprite* band = childShowing(mainLayer(), "black.png");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->getPosition(), Vec2(0, 640));
  EXPECT_EQ(band->getScaleX(), 9.8f);
  EXPECT_EQ(band->getScaleY(), 10.0f);
  EXPECT_EQ(band->getLocalZOrder(), 20);

  Sprite* frame = childShowing(mainLayer(), "frame.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(frame->getLocalZOrder(), 20);

  // Gathers the z orders of the systems that are not emitting, as text. Counting them per order
  // afterwards checks one stopped system at 5 and two at 6 without depending on the order of the
  // children.
  std::vector<std::string> particles;
  for (Node* child : mainLayer()->getChildren()) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child); system && !system->isActive()) {
      particles.push_back(std::to_string(child->getLocalZOrder()));
    }
  }
  // The sound button's sparkle emits on its own; the row's three systems start stopped.
  EXPECT_EQ(std::count(particles.begin(), particles.end(), "5"), 1);
  EXPECT_EQ(std::count(particles.begin(), particles.end(), "6"), 2);
}

TEST_F(StationFrameTest, TheTouchLockSilencesEveryButton) {
  openStation(6);
  // The intro is over before the lock is set, so the silence that follows is put down to the lock
  // and not to the intro.
  host().advanceSeconds(kIntroSeconds);
  SettingsStore::shared().setBool(keys::kTouchState, false);
  // Sounds started up to here are left out; only what the three taps start would show up. The
  // fallback of -1 below likewise means that home stored no pointer position.
  const std::size_t mark = host().startedSounds().size();
  for (const char* button : {"@home", "@next", "@btn0"}) tapNode(button);
  host().advanceSeconds(1);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), -1);
  EXPECT_NE(node("@grid")->getPosition(), Vec2(882.52f, 299.69f));
}

TEST_F(StationFrameTest, BannerSqueezesTheStationAndTheBandCoversTheStripAbove) {
  openStation(6);
  // Both settings have to be in place before the clock moves on, because the station is fitted to
  // the banner at the end of the loading screen.
  SettingsStore::shared().setBool(keys::kScaleY, true);
  SettingsStore::shared().setInt(keys::kAdData, 100);
  host().advanceSeconds(7);  // the loading screen ends and fits the station to the banner
  Node* layer = mainLayer();
  // Without a real squeeze the checks below would hold trivially: at scale 1 the band starts at
  // exactly 640 and ends far above the screen.
  ASSERT_LT(layer->getScaleY(), 1.0f);
  const Sprite* band = childShowing(layer, "black.png");
  const Vec2 bandBottom = layer->convertToWorldSpace(band->getPosition());
  // The band starts at 640 and is 64 high at a vertical scale of 10, so its top lies at 640 + 640
  // = 1280 in the layer's own space. With the layer's bottom edge kept at 0, it still reaches 640
  // on screen at a scale of one half.
  const Vec2 bandTop = layer->convertToWorldSpace(Vec2(0, 640 + 64 * 10));
  EXPECT_LE(bandBottom.y, 640 * layer->getScaleY() + 0.01f) << "no gap above the design area";
  EXPECT_GE(bandTop.y, 640.0f) << "up to the top of the screen";
}

TEST_F(StationFrameTest, PhotoShowsTheWholeDesignAreaAndThenSqueezesAgain) {
  openStation(6);
  SettingsStore::shared().setBool(keys::kScaleY, true);
  SettingsStore::shared().setInt(keys::kAdData, 100);
  host().advanceSeconds(7);
  const float squeezed = mainLayer()->getScaleY();
  chooseItem(0, 1);
  // The touch is split into down and up, unlike a plain tap, so the full scale can be seen while
  // the finger is still on the camera. The squeeze has to be back within three frames after the
  // release.
  host().touchDown(centreOnScreen(node("@camera")));
  EXPECT_EQ(mainLayer()->getScaleY(), 1.0f);
  host().touchUp();
  host().advanceFrames(3);
  EXPECT_EQ(mainLayer()->getScaleY(), squeezed);
}

TEST_F(StationFrameTest, StepsArmAfterTheirWaitAndDieWithTheLayersActions) {
  openStation(6);
  Node* layer = mainLayer();
  ToolBoard board(layer);
  const int first = board.add({.node = node("@home")});
  const int late = board.add({.node = node("@next")});
  // The waits add up: `first` is armed at 1.0 s and `late` would be at 2.0 s. The checks fall at
  // 0.9 s and 1.1 s, then the script is stopped, and at 3.1 s `late` must still be unarmed.
  Steps().wait(1.0).arm(board, first).wait(1.0).arm(board, late).runOn(layer);
  host().advanceSeconds(0.9);
  EXPECT_FALSE(board.isArmed(first));
  host().advanceSeconds(0.2);
  EXPECT_TRUE(board.isArmed(first));
  layer->stopAllActions();  // what home does: the rest of the script is cancelled
  host().advanceSeconds(2);
  EXPECT_FALSE(board.isArmed(late));
}

TEST_F(StationFrameTest, OneStepsValueRunsTwiceAndACallDiesWithItsOwner) {
  openStation(6);
  int calls = 0;
  Steps twice;
  twice.wait(0.5).call([&calls] { ++calls; });
  twice.runOn(mainLayer());
  twice.runOn(node("@home"));  // at the same time, on another node: fresh actions each run
  Ref<Node> owner = Node::create();
  bool ownerCalled = false;
  Steps()
      .wait(0.5)
      .call(owner.get(), [&ownerCalled](Node*) { ownerCalled = true; })
      .runOn(mainLayer());
  // The owner goes before the 0.5 s wait is over. The chain itself runs on the layer and lives on,
  // so only the owner's absence can keep the call from happening.
  owner.reset();
  host().advanceSeconds(0.6);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ownerCalled) << "its owner was gone";
}

TEST_F(StationFrameTest, FadesAndMovesRunOnTheirOwnNodesSideBySideAndOutliveNoNode) {
  openStation(6);
  Node* layer = mainLayer();
  Node* washed = Node::create();
  Node* wet = Node::create();
  Node* popUp = Node::create();
  // Starts fully transparent, so that reaching 255 proves the fade-in ran.
  wet->setOpacity(0);
  Ref<Node> gone = Node::create();
  layer->addChild(washed);
  layer->addChild(wet);
  layer->addChild(popUp);
  bool wentOn = false;
  // The fades and moves start together and the chain goes straight on to the call, then waits.
  // `washed` is hidden at about 0.5 s, half way through its fade, which must still reach 0. The
  // three steps on `gone` must be passed over without stopping the chain.
  Steps()
      .fadeOut(washed, 1.0)
      .fadeIn(wet, 1.0)
      .moveTo(popUp, 1.0, {100, 50}, EaseKind::BackInOut)
      .fadeOut(gone.get(), 1.0)
      .moveTo(gone.get(), 1.0, {100, 50})
      .hide(gone.get())
      .call([&wentOn] { wentOn = true; })
      .wait(0.5)
      .hide(washed)
      .runOn(layer);
  gone.reset();
  ReleasePool::instance().drain();  // gone before the chain's first step
  host().advanceSeconds(0.1);
  EXPECT_TRUE(wentOn) << "a fade does not hold the chain up";
  host().advanceSeconds(1.0);
  EXPECT_EQ(washed->getOpacity(), 0);
  EXPECT_EQ(wet->getOpacity(), 255);
  EXPECT_EQ(popUp->getPosition(), Vec2(100, 50));
  EXPECT_FALSE(washed->isVisible());
}

TEST_F(StationFrameTest, SparkleSweepFliesItsPathAndGoesHome) {
  openStation(6);
  ParticleSystem* sweep = ParticleSystem::create("particles/moveParticle.plist");
  mainLayer()->addChild(sweep);
  // Stopped by hand so that an inactive system at 1.9 s means the sweep has not begun yet.
  sweep->stopSystem();
  // One round as checked here: 2 s of waiting, two legs of 1 s each, then 3 s of rest. The path is
  // flown from 2 s to 4 s, the rest lasts until 7 s and the next round starts at 9 s. The checks
  // fall at 1.9, 3.0, 4.1 and 9.1 s.
  runSparkleSweep(sweep, {0, 0}, {{100, 0}, {100, 100}}, 3);
  host().advanceSeconds(1.9);
  EXPECT_FALSE(sweep->isActive());
  host().advanceSeconds(1.1);  // one leg of the path flown
  EXPECT_TRUE(sweep->isActive());
  EXPECT_NEAR(sweep->getPositionX(), 100, 0.01);
  host().advanceSeconds(1.1);
  EXPECT_FALSE(sweep->isActive());
  EXPECT_EQ(sweep->getPosition(), Vec2(0, 0));
  host().advanceSeconds(5.0);  // rest 3 s, then the next round begins after 2 s
  EXPECT_TRUE(sweep->isActive());
}

TEST(TouchTools, RubbingMovesTheOverlayByOneUntilItsThreshold) {
  struct Case {
    Rub rub;
    uint8_t start, threshold;
    int movesToGoal;  // touch-move events: the counted ones, then the one that finishes
  };
  // The two directions end differently. Filling is reached at the threshold itself, so 0 to 240
  // takes 240 steps and one more call. Clearing has to get below it, so 255 goes down to 20 in 235
  // steps and the 236th call reports it.
  const Case cases[] = {
      {Rub::Fill, 0, 240, 241},    // hand spa: 240 counted moves, then the finishing one
      {Rub::Fill, 0, 230, 231},    // hand and mask in the salon
      {Rub::Clear, 255, 21, 236},  // towel, toothbrush: down to 20, then the finishing move
      {Rub::Fill, 240, 230, 1},    // already there: the first move says so
  };
  for (const Case& c : cases) {
    Ref<Node> overlay = Node::create();
    overlay->setOpacity(c.start);
    // Starts at one because the loop counts only the calls that return false; the call that
    // returns true is the extra one.
    int moves = 1;
    while (!rubStep(overlay.get(), c.rub, c.threshold)) ++moves;
    EXPECT_EQ(moves, c.movesToGoal);
    const uint8_t reached = overlay->getOpacity();
    EXPECT_TRUE(rubStep(overlay.get(), c.rub, c.threshold)) << "stays reached";
    EXPECT_EQ(overlay->getOpacity(), reached) << "and stays put";
  }
  ReleasePool::instance().drain();  // no frame runs here to drain it
}

TEST_F(StationFrameTest, StationTableSkipsStationsThatAreNotBuiltToTheMap) {
  EXPECT_EQ(stationFactory(0), nullptr);
  EXPECT_EQ(stationFactory(11), nullptr);
  ASSERT_NE(stationRecord(5), nullptr);
  ASSERT_NE(stationRecord(6), nullptr);
  EXPECT_EQ(stationRecord(5)->next, 6);
  EXPECT_EQ(stationRecord(6)->next, 7);
  openStation(5);
  // Held in a Ref because this scene is never run, so nothing else here would keep it alive.
  Ref<Scene> afterMakeUp = createSceneForStation(stationRecord(5)->next);
  ASSERT_TRUE(afterMakeUp);
  EXPECT_EQ(mainLayerClassName(afterMakeUp.get()), "GamePlayScenceDressUp");
  // Has to be a named object: an unnamed temporary would be destroyed at the end of this line,
  // before station 7 is asked for.
  const StationTableWithAGap table(7);
  EXPECT_EQ(mainLayerClassName(Ref<Scene>(createSceneForStation(7)).get()),
            "GamePlaySceneSelection")
      << "a station that is not built: the map";
}

TEST_F(StationFrameTest, StationsWithTheirOwnButtonsShareHomeAndTheFinishStep) {
  openStation(5);
  // The station opened above only gets the host going; its scene is replaced by the test's own.
  // The casts below rely on this scene's first child being that station.
  Director::instance().runWithScene(createButtonsOfItsOwnStation());
  tapNode("@home");
  EXPECT_EQ(static_cast<ButtonsOfItsOwnStation*>(mainLayer())->answered, FrameButton::Home);
  // The 3 comes from the record's homePointer, and -1 would mean that home stored nothing.
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), 3);
  static_cast<ButtonsOfItsOwnStation*>(mainLayer())->finishStation();
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
  EXPECT_TRUE(engine::isShownWithAncestors(node("@levelUpMenu"))) << "the reward popup";
}

TEST_F(StationFrameTest, ButtonsHiddenByTheFinishStepNoLongerAnswer) {
  openStation(5);
  Director::instance().runWithScene(createButtonsOfItsOwnStation());
  auto* station = static_cast<ButtonsOfItsOwnStation*>(mainLayer());
  station->finishStation();
  host().advanceSeconds(1.6);  // the popup's reward animation
  for (const char* button : {"@home", "@next"}) {
    SCOPED_TRACE(button);
    tapNode(button);
    EXPECT_EQ(station->answered, FrameButton::None);
  }
  // The same 0.6 s is enough for the next button to bring up another scene in the test below, so a
  // change started by either tap would show here.
  host().advanceSeconds(0.6);
  EXPECT_EQ(mainLayer(), station) << "still on the station, under its popup";
}

TEST_F(StationFrameTest, AStationWithoutPhysicsHasAPlainSceneAndNextLeadsOnByItsRecord) {
  openStation(5);
  Director::instance().runWithScene(createStationWithoutPhysics());
  EXPECT_EQ(Director::instance().getRunningScene()->getPhysicsWorld(), nullptr);
  // Station 9's record names 10 as next, and the layer that appears after the scene change must be
  // the one for station 10.
  tapNode("@next");
  EXPECT_EQ(static_cast<ButtonsOfItsOwnStation*>(mainLayer())->answered, FrameButton::Next);
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneCake") << "the record's next station";
}

}  // namespace
