// The tool board on a bare layer: the counting of rubs (one and two legs, one and two targets,
// a sound every N counted moves), a drag let go (snap with a refusal, or a glide), a hold that
// pauses and resumes, taps in row order with and without ending the tests or a condition, and
// what the board guides to next (and which look-alike touched out of turn it reports).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "stations/tool_board.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

namespace {

constexpr const char* kRubSound = "sounds/selection.mp3";
// The boxes made here are 40 units wide, so one at kZone and one at kAway lie far apart: a touch
// on the tool at kAway never lands on the target, and a test decides by the move alone when they
// meet.
constexpr Vec2 kZone{500, 300};
constexpr Vec2 kAway{100, 100};

// Runs a ToolBoard on an otherwise empty layer, so that tests drive it directly through began,
// moved and ended instead of through a station. Time passes only when a test advances the host,
// which makes glides, refusals and holds repeatable. A tool must be armed before began can pick it
// up or tap it, and row numbers returned by add identify it from then on.
class ToolBoardTest : public HeadlessTest {
 protected:
  // The base SetUp comes first because it makes the data directory that the host is started with.
  // The layer is the scene's first child, and the board can only be built once the running scene
  // exists.
  void SetUp() override {
    HeadlessTest::SetUp();
    startHost(SceneApplication::factory([] {
      Scene* scene = Scene::create();
      scene->addChild(Layer::create());
      return scene;
    }));
    layer_ = Director::instance().getRunningScene()->getChildren().front();
    board_ = std::make_unique<ToolBoard>(layer_);
  }
  // By now the test body's locals are gone, yet steps and callbacks given to the board captured
  // them by reference, so the layer's actions are stopped first. The board goes next, while its
  // layer still exists; the base TearDown then resets the host.
  void TearDown() override {
    layer_->stopAllActions();
    board_.reset();
    HeadlessTest::TearDown();
  }
  // A 40 x 40 node centred on the point, a child of the layer.
  Node* box(Vec2 at, uint8_t opacity = 255) {
    Node* node = Node::create();
    node->setContentSize({40, 40});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(at);
    node->setOpacity(opacity);
    layer_->addChild(node);
    return node;
  }
  // Counts every start of exactly this path the host has recorded, so a repeated sound counts each
  // time.
  long soundsPlayed(const std::string& path) const {
    const auto sounds = host().startedSounds();
    return std::count(sounds.begin(), sounds.end(), path);
  }
  // Picks the tool up at its place and moves over `zone` until done (or a limit).
  int movesUntilDone(int tool, Vec2 zone) {
    board_->began(board_->row(tool).node->getPosition());
    int moves = 0;
    while (board_->isCarried(tool) && moves < 1000) {
      board_->moved(zone);
      ++moves;
    }
    return moves;
  }

  // Not owned: it belongs to the running scene and stays valid until the base TearDown resets the
  // host.
  Node* layer_ = nullptr;
  std::unique_ptr<ToolBoard> board_;
};

TEST_F(ToolBoardTest, RubsCountMovesOverTheirZoneToTheGoal) {
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<RubLeg> legs;
    int moves;  // the counted ones and the one that finds the goal reached
    uint8_t final;
  };
  // Each counted move shifts the opacity by 1. A fill ends on reaching its goal, a clear only
  // below it: 255 down to 20 is 235 moves, plus the finishing one makes 236. Changing legs costs
  // no extra move: 219 up, then 199 down from 219 to 20, plus one makes 419. An overlay starting
  // at 10 is already below 21, so its first move finishes it.
  const Case cases[] = {
      {"face item filled", 0, {{Rub::Fill, 240}}, 241, 255},
      {"foam filled", 0, {{Rub::Fill, 230}}, 231, 255},
      {"towel cleared", 255, {{Rub::Clear, 21}}, 236, 0},
      {"mask filled then cleared", 0, {{Rub::Fill, 219}, {Rub::Clear, 21}}, 419, 0},
      {"already below the goal", 10, {{Rub::Clear, 21}}, 1, 0},
  };
  // Nodes and rows of earlier cases stay on the layer and the board, at the same places. They do
  // not interfere because a finished row is disarmed, which the loop also checks.
  for (const Case& c : cases) {
    Node* zone = box(kZone);
    Node* overlay = box(kZone, c.start);
    bool done = false;
    const int tool = board_->add({.node = box(kAway),
                                  .gesture = Gesture::Rub,
                                  .rubs = {{zone, overlay, c.legs, c.final}},
                                  .onDone = [&done] { done = true; }});
    board_->arm(tool);
    EXPECT_EQ(movesUntilDone(tool, kZone), c.moves) << c.what;
    EXPECT_TRUE(done) << c.what;
    EXPECT_FALSE(board_->isArmed(tool)) << c.what;
    // The final value is set on finishing, not counted up to: the first case jumps from 240 to
    // 255, and the clears from 20 to 0.
    EXPECT_EQ(overlay->getOpacity(), c.final) << c.what;
  }
}

TEST_F(ToolBoardTest, RubSoundsEveryNCountedMovesAndMovesBesideTheZoneDoNotCount) {
  Node* overlay = box(kZone, 0);
  const int tool = board_->add({.node = box(kAway),
                                .gesture = Gesture::Rub,
                                .rubs = {{box(kZone), overlay, {{Rub::Fill, 240}}, 255}},
                                .rubSound = kRubSound});
  board_->arm(tool);
  board_->began(kAway);
  // The overlay starts at 0, so after 100 counted moves its opacity equals the count, well short
  // of the goal of 240. The move beside the zone must change neither.
  for (int i = 0; i < 100; ++i) board_->moved(kZone);
  board_->moved({800, 600});  // beside the zone
  EXPECT_EQ(board_->count(tool), 100);
  EXPECT_EQ(overlay->getOpacity(), 100);
  EXPECT_EQ(soundsPlayed(kRubSound), 2);
  board_->ended();
  EXPECT_TRUE(board_->isArmed(tool)) << "let go early: still armed";
  EXPECT_EQ(board_->count(tool), 100) << "and the progress survives";
}

TEST_F(ToolBoardTest, ATwoTargetRubIsDoneWhenBothTargetsAre) {
  const Vec2 second{700, 300};
  Node* left = box(kZone);
  Node* right = box(second);
  std::vector<std::size_t> targetsDone;
  std::vector<bool> overs;
  // Each toenail is both the zone and the overlay of its rub, so it fades itself out. The index
  // given to onTargetDone is the target's place in the rubs list.
  const int tool = board_->add(
      {.node = box(kAway),
       .gesture = Gesture::Rub,
       .rubs = {{left, left, {{Rub::Clear, 21}}, 0}, {right, right, {{Rub::Clear, 21}}, 0}},
       .onMove = [&overs](bool over) { overs.push_back(over); },
       .onTargetDone = [&targetsDone](std::size_t target) { targetsDone.push_back(target); }});
  board_->arm(tool);
  board_->began(kAway);
  board_->moved({300, 500});
  EXPECT_EQ(overs, std::vector<bool>{false}) << "beside both toenails";
  EXPECT_EQ(board_->count(tool), 0);
  // Clearing from 255 to below 21 takes 236 moves, so the other 264 pass over a finished target.
  // They must neither count nor report it a second time.
  for (int i = 0; i < 500; ++i) board_->moved(kZone);
  EXPECT_TRUE(board_->isCarried(tool)) << "one toenail only: not done";
  EXPECT_EQ(targetsDone, std::vector<std::size_t>{0});
  EXPECT_EQ(left->getOpacity(), 0);
  EXPECT_EQ(board_->count(tool), 0) << "the counter starts again for the next target";
  EXPECT_FALSE(overs.back()) << "a done toenail no longer counts as met";
  // 236 is exactly what the second target needs from a counter at zero; any progress lost or
  // miscounted would leave the tool armed.
  for (int i = 0; i < 236 && board_->isCarried(tool); ++i) board_->moved(second);
  EXPECT_EQ(targetsDone, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(board_->isArmed(tool));
}

TEST_F(ToolBoardTest, ADragLetGoSnapsBackAndRefusesOrGlidesBack) {
  Node* snapper = box(kAway);
  snapper->setScale(0.6f);
  bool hintAgain = false;
  // The follow-up steps have no wait of their own, so the moment they run shows when they start:
  // not at 0.45 s, while the 0.5 s refusal lasts, but by 0.55 s.
  const int snap = board_->add({.node = snapper,
                                .gesture = Gesture::Drag,
                                .carriedScale = 1.0f,
                                .targets = {box(kZone)},
                                .letGo = GoBack::Snap,
                                .refuseSeconds = 0.5,
                                .afterLetGo = Steps().call([&hintAgain] { hintAgain = true; })});
  board_->arm(snap);
  board_->began(kAway);
  EXPECT_FLOAT_EQ(snapper->getScaleX(), 1.0f);
  board_->moved({300, 500});
  board_->ended();
  // No time has passed since the let-go, so position and scale must be restored at once, not by an
  // animation.
  EXPECT_EQ(snapper->getPosition(), kAway);
  EXPECT_FLOAT_EQ(snapper->getScaleX(), 0.6f);
  EXPECT_TRUE(board_->isRefusing());
  host().advanceSeconds(0.45);
  EXPECT_TRUE(board_->isRefusing());
  EXPECT_FALSE(hintAgain);
  host().advanceSeconds(0.1);
  EXPECT_FALSE(board_->isRefusing());
  EXPECT_TRUE(hintAgain) << "the hint restarts after the refusal";

  board_->disarm(snap);
  Node* glider = box({200, 100});
  // With neither letGo nor refuseSeconds given, the row shows the defaults: a glide back and no
  // refusal.
  const int glide = board_->add({.node = glider, .gesture = Gesture::Drag});
  board_->arm(glide);
  board_->began({200, 100});
  board_->moved({300, 500});
  board_->ended();
  EXPECT_FALSE(board_->isRefusing());
  host().advanceSeconds(0.15);
  // Still on its way at 0.15 s and home by 0.35 s, which tells a glide from a snap.
  EXPECT_GT(glider->getPositionY(), 100);
  host().advanceSeconds(0.2);
  EXPECT_EQ(glider->getPosition(), Vec2(200, 100));
}

// Picked up again at once, the tool follows the finger: its glide back and what was to follow
// the let-go (its idle hint) are called off, and a refusal still ends.
TEST_F(ToolBoardTest, APickUpCancelsTheGlideBackAndWhatFollowsTheLetGo) {
  Node* tool = box({200, 100});
  int hints = 0;
  const int row = board_->add({.node = tool,
                               .gesture = Gesture::Drag,
                               .refuseSeconds = 0.1,
                               .afterLetGo = Steps().wait(0.2).call([&hints] { ++hints; })});
  board_->arm(row);
  board_->began({200, 100});
  board_->moved({300, 500});
  board_->ended();
  host().advanceSeconds(0.15);  // gliding back, no longer refusing
  EXPECT_FALSE(board_->isRefusing());
  // The tool is somewhere along its glide, so the touch has to ask for its present position rather
  // than use the rest place.
  board_->began(tool->getPosition());
  board_->moved({700, 400});
  // Long enough for the old glide and the 0.2 s wait to have ended, had either survived the
  // pick-up; one would have moved the tool, the other raised the hint count.
  host().advanceSeconds(1);
  EXPECT_EQ(tool->getPosition(), Vec2(700, 400));
  EXPECT_EQ(hints, 0);
  board_->ended();
  EXPECT_TRUE(board_->isRefusing()) << "let go again: refused again";
  host().advanceSeconds(0.6);
  EXPECT_FALSE(board_->isRefusing());
  EXPECT_EQ(tool->getPosition(), Vec2(200, 100));
  EXPECT_EQ(hints, 1) << "the second let-go's hint";
}

TEST_F(ToolBoardTest, ADragMeetingItsTargetIsDoneByBoxOrByFingerPoint) {
  Node* target = box(kZone);
  const int byBox =
      board_->add({.node = box(kAway), .gesture = Gesture::Drag, .targets = {target}});
  const int byPoint = board_->add({.node = box({100, 300}),
                                   .gesture = Gesture::Drag,
                                   .meets = Meets::FingerPoint,
                                   .targets = {target}});
  board_->arm(byBox);
  board_->arm(byPoint);
  board_->began(kAway);
  // The target spans x 480 to 520. The carried box, centred at 535, starts at 515 and overlaps it
  // by 5, while the finger at 535 is 15 outside.
  board_->moved(kZone + Vec2(35, 0));  // the boxes overlap, the finger is outside the target
  EXPECT_FALSE(board_->isArmed(byBox));
  board_->began({100, 300});
  board_->moved(kZone + Vec2(35, 0));
  EXPECT_TRUE(board_->isCarried(byPoint));
  board_->moved(kZone);
  EXPECT_FALSE(board_->isArmed(byPoint));
}

TEST_F(ToolBoardTest, ARowHitOnAnotherNodeCarriesItsOwn) {
  Node* shelf = box(kAway);
  Node* carried = box({700, 500});
  // Hiding the carried node shows that the touch is tested against the shelf: the pick-up below
  // works although the carried node is invisible.
  carried->setVisible(false);
  const int tool = board_->add({.node = carried,
                                .hitNode = shelf,
                                .gesture = Gesture::Drag,
                                .restPosition = kAway,
                                .letGo = GoBack::Snap});
  board_->arm(tool);
  EXPECT_EQ(board_->began({700, 500}).tool, -1) << "its own place is not where it is found";
  EXPECT_EQ(board_->began(kAway).tool, tool);
  board_->moved({300, 500});
  EXPECT_EQ(carried->getPosition(), Vec2(300, 500));
  EXPECT_EQ(shelf->getPosition(), kAway);
  board_->ended();
  // It returns to restPosition, not to (700, 500) where the node stood when the row was added.
  EXPECT_EQ(carried->getPosition(), kAway);
}

TEST_F(ToolBoardTest, AHoldPausesWhenLiftedAndResumesForWhatIsLeft) {
  Node* bar = box({480, 500});
  bar->setScale(0.0f);
  bool done = false;
  const int tool = board_->add({.node = box(kAway),
                                .gesture = Gesture::Hold,
                                .bar = bar,
                                .holdSeconds = 10,
                                .onDone = [&done] { done = true; }});
  board_->arm(tool);
  board_->began(kAway);
  host().advanceSeconds(4);
  board_->ended();
  const float reached = bar->getScaleX();
  // 4 of 10 seconds bring the bar's scale to 0.4; the tolerance allows for time advancing in
  // frames.
  EXPECT_NEAR(reached, 0.4f, 0.02f);
  host().advanceSeconds(2);
  EXPECT_EQ(bar->getScaleX(), reached) << "paused";
  board_->began(kAway);
  // Held time is now 9.8 s, and 10.1 s after the next step. Were the 2 s pause counted too, the
  // hold would already be done here.
  host().advanceSeconds(5.8);
  EXPECT_FALSE(done);
  host().advanceSeconds(0.3);
  EXPECT_TRUE(done);
  EXPECT_FALSE(board_->isArmed(tool));
}

TEST_F(ToolBoardTest, AToolHiddenOrScaledToZeroDoesNotAnswer) {
  Node* holder = box(kZone);
  Node* tool = Node::create();  // over the holder's centre
  tool->setContentSize({20, 20});
  tool->setAnchorPoint({0.5f, 0.5f});
  // The position is in the holder's own space: (20, 20) is the middle of its 40 x 40 box, hence
  // kZone on the layer.
  tool->setPosition(20, 20);
  holder->addChild(tool);
  int taps = 0;
  // Staying armed lets one row serve all the cases, as a tap would otherwise disarm it.
  const int row = board_->add({.node = tool, .staysArmed = true, .onTouch = [&taps] { ++taps; }});
  board_->arm(row);
  const struct {
    const char* what;
    std::function<void(bool off)> set;
  } cases[] = {
      {"hidden", [&](bool off) { tool->setVisible(!off); }},
      {"its holder hidden", [&](bool off) { holder->setVisible(!off); }},
      // Its box is then the one point at its centre, where the touch lands.
      {"scaled to 0", [&](bool off) { tool->setScale(off ? 0 : 1); }},
  };
  for (const auto& c : cases) {
    taps = 0;
    c.set(true);
    EXPECT_EQ(board_->began(kZone).tool, -1) << c.what;
    c.set(false);
    EXPECT_EQ(board_->began(kZone).tool, row) << c.what << ": back";
    // The count was reset before the switch-off, so exactly 1 also proves that the touch while off
    // did not call onTouch.
    EXPECT_EQ(taps, 1) << c.what;
  }
}

TEST_F(ToolBoardTest, TapsAnswerInRowOrderUntilOneEndsTheTests) {
  std::vector<int> order;
  // All boxes lie on kZone, so a single touch hits every row and only row order and the flags
  // decide who answers. The id is captured by value because the callback outlives this call.
  auto tap = [&](int id, bool endsTests, bool staysArmed) {
    return board_->add({.node = box(kZone),
                        .endsTests = endsTests,
                        .staysArmed = staysArmed,
                        .onTouch = [&order, id] { order.push_back(id); }});
  };
  bool slotFilled = false;
  const int slot = tap(9, false, true);
  board_->row(slot).when = [&slotFilled] { return slotFilled; };
  const int shower = tap(0, false, false);
  const int button = tap(1, false, true);
  const int towel = tap(2, true, false);
  const int after = tap(3, true, false);
  for (int tool : {slot, shower, button, towel, after}) board_->arm(tool);
  const ToolBoard::Answer answer = board_->began(kZone);
  // The slot's condition is false, so it is skipped; rows 0, 1 and 2 answer, and 2 ends the tests
  // before 3 is reached. The answer names the first row that answered, not the one that ended it.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(answer.tool, shower) << "the empty slot does not answer";
  EXPECT_TRUE(answer.endsTests);
  EXPECT_FALSE(board_->isArmed(shower));
  EXPECT_TRUE(board_->isArmed(button)) << "stays armed";
  board_->began(kZone);
  // Rows 0 and 2 were disarmed by the first touch, so the second reaches 1, which stays armed, and
  // then 3.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 3}));
  EXPECT_EQ(board_->began(kAway).tool, -1);
  // The condition is asked at each touch, so the change takes effect without arming the slot
  // again.
  slotFilled = true;
  EXPECT_EQ(board_->began(kZone).tool, slot);
}

// The guide: the first armed row a finger can be sent to, a step of the chain before a bar that
// stays armed, and for a rub the first of its targets not yet done.
TEST_F(ToolBoardTest, TheGuideIsTheArmedStepOnTheScreenBeforeABarThatStaysArmed) {
  const Vec2 left{300, 300};
  const Vec2 right{700, 300};
  // The bar is added first, so row order alone would favour it; the later checks show that an
  // available step still comes before it.
  const int bar = board_->add({.node = box({100, 500}), .staysArmed = true});
  const int offScreen = board_->add({.node = box({1300, 300})});
  Node* toenails[] = {box(left), box(right)};
  const int polish = board_->add({.node = box(kAway),
                                  .gesture = Gesture::Rub,
                                  .rubs = {{toenails[0], toenails[0], {{Rub::Clear, 250}}, 0},
                                           {toenails[1], toenails[1], {{Rub::Clear, 250}}, 0}}});
  EXPECT_EQ(board_->guide(), Guide{}) << "nothing armed";
  for (int tool : {bar, offScreen}) board_->arm(tool);
  EXPECT_EQ(board_->guide().touch, board_->row(bar).node) << "the step is off the screen";
  board_->arm(polish);
  EXPECT_EQ(board_->guide(),
            (Guide{.touch = board_->row(polish).node, .to = toenails[0], .gesture = Gesture::Rub}));
  board_->began(kAway);
  // From 255, six moves bring the opacity to 249, below 250, and a seventh finishes the toenail;
  // the remaining three have no effect. The guide moves on while the tool is still carried.
  for (int i = 0; i < 10; ++i) board_->moved(left);
  EXPECT_EQ(board_->guide().to, toenails[1]) << "the first toenail is done";
  board_->ended();
  board_->row(polish).node->setVisible(false);
  EXPECT_EQ(board_->guide().touch, board_->row(bar).node) << "a hidden tool is not guided to";
}

TEST_F(ToolBoardTest, ALookAlikeTouchedOutOfItsTurnIsReportedOnlyWhenItAnswersGently) {
  const int served = board_->add({.node = box(kZone), .answersGentlyOutOfTurn = true});
  const int plain = board_->add({.node = box(kAway)});
  // Neither row is armed yet, so no tool answers; the gentle row is reported only through
  // outOfTurn, by its row number.
  const ToolBoard::Answer early = board_->began(kZone);
  EXPECT_EQ(early.tool, -1);
  EXPECT_EQ(early.outOfTurn, served);
  EXPECT_EQ(board_->began(kAway).outOfTurn, -1) << plain << " answers nothing out of turn";
  board_->arm(served);
  EXPECT_EQ(board_->began(kZone).outOfTurn, -1) << "in its turn it answers as a step";
}

}  // namespace
