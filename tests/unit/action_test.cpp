// Action timing at 30 frames a second: when waits end depending on where an action is run,
// sequence carry-over without drift, composite and motion actions, and what stopping does.
#include "engine/action/action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/action/scheduler.h"
#include "engine_fixture.h"

namespace engine {
namespace {

// Gives each test a running scene with one node in it, so that an action run on the node advances
// with the frames. Most checks note frame numbers in callbacks and compare them with numbers
// worked out by hand, counting the first frame run as 1.
class ActionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = runScene();
    node_ = addNode();
  }

  Node* addNode() {
    Node* node = Node::create();
    scene_->addChild(node);
    return node;
  }

  // A callback action that notes the frame it runs in.
  CallFunc* noteFrame(std::vector<uint64_t>& frames) {
    // The vector is captured by reference, so it has to outlive every frame in which the action
    // may still run.
    return CallFunc::create([&frames] { frames.push_back(currentFrame()); });
  }

  // Frames until `frames` holds one entry (at most `limit`).
  void runUntilNoted(const std::vector<uint64_t>& frames, int limit = 400) {
    // The limit keeps a wait that never ends from hanging the test. The longest wait used here
    // ends in frame 151, well inside 400.
    for (int i = 0; i < limit && frames.empty(); ++i) runFrames(1);
  }

  Scene* scene_ = nullptr;
  // A plain pointer that does not keep the node alive: a test that removes the node must not use
  // it afterwards.
  Node* node_ = nullptr;
};

// Where the wait is run from, relative to the frame's action update.
enum class Start {
  BeforeTheFrame,          // e.g. set up between frames
  FromATouch,              // the input phase of frame 1
  FromAScheduledCallback,  // the scheduler phase of frame 1, before actions
  FromAnActionCallback,    // the action phase of frame 1, on the same node
  FromAnotherNodesAction,  // the action phase of frame 1, run on a node updated later
};

// A wait and the frame it has to end in. 0.05 s is 1.5 frames and ends in frame 2; 0.3333 s is
// 9.999 frames and ends in frame 10.
struct WaitCase {
  double seconds;
  uint64_t endFrame;  // run before the action update of frame 1
};

// ceil(30 d), at least 1: the first frame whose cumulative time reaches d.
const WaitCase kWaits[] = {{0, 1},    {1.0 / 30, 1}, {0.05, 2}, {0.1, 3},     {0.3333, 10},
                           {0.4, 12}, {0.5, 15},     {1, 30},   {2.6666, 80}, {5, 150}};

class WaitTimingTest : public ActionTest,
                       public ::testing::WithParamInterface<std::tuple<Start, WaitCase>> {};

// Runs one wait from one of the five starting places. Started before the action phase of frame 1,
// it counts that frame; started during that phase, it first advances in frame 2. A wait of 0.1 s
// therefore ends in frame 3 or in frame 4.
TEST_P(WaitTimingTest, WaitEndsInTheFirstFrameWhoseTimeReachesIt) {
  const auto [start, wait] = GetParam();
  std::vector<uint64_t> ended;
  // Held by a Ref because most cases run it later, from a callback, when the autorelease pool may
  // already have let go of it.
  Ref<Action> waiting = Sequence::create({DelayTime::create(wait.seconds), noteFrame(ended)});
  Node* target = node_;
  Node* starter = addNode();
  auto runIt = [&] { target->runAction(waiting); };
  uint64_t expected = wait.endFrame;

  switch (start) {
    case Start::BeforeTheFrame:
      runIt();
      break;
    case Start::FromATouch: {
      auto* listener = EventListenerTouchOneByOne::create();
      listener->onTouchBegan = [&](Touch*, Event*) {
        runIt();
        return true;
      };
      EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
      EventDispatcher::instance().queueTouch(TouchPhase::Began, {1, 1});
      break;
    }
    case Start::FromAScheduledCallback:
      // With a delay of 0 the callback comes in the scheduler phase of frame 1, still ahead of the
      // actions.
      starter->scheduleOnce([&](float) { runIt(); }, 0, "start");
      break;
    case Start::FromAnActionCallback:
      target->runAction(CallFunc::create(runIt));
      // Frame 1's action phase is already under way when the wait is added, so its first step
      // comes in frame 2.
      expected += 1;
      break;
    case Start::FromAnotherNodesAction:
      // The starter must get its action before the target gets one, as that order puts the
      // target's turn later in the frame. Even with its turn still to come, the target does not
      // step the new wait in frame 1.
      starter->runAction(CallFunc::create(runIt));
      target->runAction(DelayTime::create(100));  // target is now updated after starter
      expected += 1;
      break;
  }
  runUntilNoted(ended);
  // Stops the test if the wait never ended, since the next line would then read an empty vector.
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], expected);
}

// Indexed by the enum's value when a test is named, so the order has to match that of Start.
const char* const kStartNames[] = {"BeforeTheFrame", "FromATouch", "FromAScheduledCallback",
                                   "FromAnActionCallback", "FromAnotherNodesAction"};

// GoogleTest names may not contain a dot, so it becomes a "p": a wait of 0.05 s from a touch is
// named "FromATouch_Wait0p05s". The six digits that %g prints are enough to keep the waits in the
// table apart, and names within a suite must differ.
std::string waitCaseName(const ::testing::TestParamInfo<std::tuple<Start, WaitCase>>& info) {
  const Start start = std::get<0>(info.param);
  const double seconds = std::get<1>(info.param).seconds;
  char text[32];
  std::snprintf(text, sizeof text, "_Wait%gs", seconds);
  std::string name = std::string(kStartNames[static_cast<int>(start)]) + text;
  std::replace(name.begin(), name.end(), '.', 'p');
  return name;
}

// Five starting places times ten waits make 50 tests.
INSTANTIATE_TEST_SUITE_P(
    Starts, WaitTimingTest,
    ::testing::Combine(::testing::Values(Start::BeforeTheFrame, Start::FromATouch,
                                         Start::FromAScheduledCallback, Start::FromAnActionCallback,
                                         Start::FromAnotherNodesAction),
                       ::testing::ValuesIn(kWaits)),
    waitCaseName);

// Each 0.1 s wait is three frames, so callback number 100 is due in frame 300. Time lost or gained
// at the joins would add up and push later callbacks off their multiples of three.
TEST_F(ActionTest, LongSequenceCarriesTimeOverWithoutDrift) {
  std::vector<uint64_t> frames;
  std::vector<FiniteTimeAction*> steps;
  for (int i = 0; i < 100; ++i) {
    steps.push_back(DelayTime::create(0.1));
    steps.push_back(noteFrame(frames));
  }
  node_->runAction(makeAutoreleased<Sequence>(steps));
  // Ten frames more than needed, so the finished sequence has also had time to leave the node.
  runFrames(310);
  ASSERT_EQ(frames.size(), 100u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], 3 * (i + 1)) << i;
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The first rounds end in frames 11, 21, 32 and 42. Were the half frame left over dropped at each
// restart, they would end in 11, 22, 33 and 44 instead.
TEST_F(ActionTest, RepeatForeverCarriesTheRemainderIntoTheNextRound) {
  // 0.35 s is 10.5 frames: rounds end at frames ceil(10.5 k).
  std::vector<uint64_t> frames;
  node_->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.35), noteFrame(frames)})));
  // A hundred rounds of 10.5 frames take exactly 1050, so the last one ends in the last frame run.
  runFrames(1050);
  ASSERT_EQ(frames.size(), 100u);
  for (std::size_t k = 1; k <= frames.size(); ++k) {
    EXPECT_EQ(frames[k - 1], static_cast<uint64_t>(std::ceil(10.5 * k))) << k;
  }
}

// Both 0.01 s waits fit into frame 1, which lasts 0.0333 s, so the time one step leaves over has
// to reach the next steps within the same frame.
TEST_F(ActionTest, StepsEndingInTheSameFrameRunInOrder) {
  std::vector<std::string> order;
  auto note = [&order](const char* what) {
    return CallFunc::create([&order, what] { order.push_back(what); });
  };
  node_->runAction(Sequence::create({DelayTime::create(0.01), note("a"), DelayTime::create(0.01),
                                     note("b"), DelayTime::create(0.05), note("c")}));
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  runFrames(1);  // 0.07 s reached in frame 3
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// The wait ends in frame 30 with no time left over, so the next round's callback comes in frame 31
// rather than at the end of 30.
TEST_F(ActionTest, InstantActionAtTheStartOfARepeatedSequenceRunsOncePerRound) {
  std::vector<uint64_t> frames;
  node_->runAction(
      RepeatForever::create(Sequence::create({noteFrame(frames), DelayTime::create(1)})));
  runFrames(91);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 31, 61, 91}));
}

TEST_F(ActionTest, RepeatRunsItsActionNTimesThenFinishes) {
  std::vector<uint64_t> frames;
  Node* mover = addNode();
  node_->runAction(
      Repeat::create(Sequence::create({DelayTime::create(0.2), noteFrame(frames)}), 3));
  mover->runAction(Repeat::create(MoveBy::create(0.1, {10, 0}), 4));
  // Far more frames than either repeat needs (18 and 12), so a round too many would show up in the
  // results.
  runFrames(60);
  EXPECT_EQ(frames, (std::vector<uint64_t>{6, 12, 18}));
  EXPECT_FLOAT_EQ(mover->getPositionX(), 40);  // each round moves from where the last ended
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A composite made with a null action stops on its assert, before anything reads the action.
TEST(CompositeActionDeathTest, ANullInnerActionIsRefusedBeforeItIsRead) {
#ifdef NDEBUG
  // With NDEBUG the assert is compiled out and the calls below would not die.
  GTEST_SKIP() << "asserts are off";
#endif
  const struct {
    const char* name;
    void (*make)();
  } cases[] = {
      {"sequence",
       [] {
         Sequence::create({DelayTime::create(1), nullptr});
       }},
      {"spawn", [] { Spawn::create({nullptr}); }},
      {"repeat", [] { Repeat::create(nullptr, 2); }},
      {"repeat forever", [] { RepeatForever::create(nullptr); }},
      {"ease", [] { EaseAction::create(EaseKind::Linear, nullptr); }},
  };
  // EXPECT_DEATH makes each call in a child process, so the abort does not end the test program,
  // and it looks for "null action" in what the child prints to stderr.
  for (const auto& c : cases) EXPECT_DEATH(c.make(), "null action") << c.name;
}

// The fade ends in frame 15 and the move in frame 30. The callback after the spawn has to wait for
// the later of the two.
TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
  std::vector<uint64_t> frames;
  node_->runAction(Sequence::create(
      {Spawn::create({MoveTo::create(1, {30, 0}), FadeTo::create(0.5, 0)}), noteFrame(frames)}));
  runFrames(6);  // 0.2 s
  // A fifth of the move gives 30 × 0.2 = 6; two fifths of the fade leave 255 × 0.6 = 153.
  EXPECT_NEAR(node_->getPositionX(), 6, 1e-3);
  EXPECT_NEAR(node_->getOpacity(), 153, 1);
  runFrames(9);  // 0.5 s
  EXPECT_NEAR(node_->getPositionX(), 15, 1e-3);
  EXPECT_EQ(node_->getOpacity(), 0);
  runFrames(20);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 30);
  EXPECT_EQ(frames, (std::vector<uint64_t>{30}));
}

// The actions differ in length and starting state, so one look in mid-run checks each against its
// own share of time and its own start.
TEST_F(ActionTest, MotionActionsInterpolateFromTheStateAtStart) {
  Node* mover = addNode();
  Node* nudger = addNode();
  Node* grower = addNode();
  Node* fader = addNode();
  mover->setPosition(0, 100);
  nudger->setPosition(5, 5);
  fader->setOpacity(255);
  mover->runAction(MoveTo::create(1, {100, 0}));
  nudger->runAction(MoveBy::create(0.4, {10, 20}));
  grower->runAction(ScaleTo::create(0.5, 2, 3));
  fader->runAction(Sequence::create({FadeOut::create(1), FadeIn::create(0.5)}));

  runFrames(6);  // 0.2 s
  // The mover is a fifth of the way along: (20, 80). The nudger is halfway through its 0.4 s: 5 +
  // 5 and 5 + 10. The grower is two fifths through: 1 + 0.4 × 1 and 1 + 0.4 × 2. The fader has
  // lost a fifth: 255 × 0.8 = 204.
  EXPECT_NEAR(mover->getPositionX(), 20, 1e-3);
  EXPECT_NEAR(mover->getPositionY(), 80, 1e-3);
  EXPECT_NEAR(nudger->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(nudger->getPositionY(), 15, 1e-3);
  EXPECT_NEAR(grower->getScaleX(), 1.4, 1e-4);
  EXPECT_NEAR(grower->getScaleY(), 1.8, 1e-4);
  EXPECT_NEAR(fader->getOpacity(), 204, 1);

  runFrames(24);  // 1 s: the fade out ends, everything else has ended
  EXPECT_EQ(mover->getPosition(), (Vec2{100, 0}));
  EXPECT_EQ(nudger->getPosition(), (Vec2{15, 25}));
  EXPECT_FLOAT_EQ(grower->getScaleY(), 3);
  EXPECT_EQ(fader->getOpacity(), 0);
  runFrames(6);  // 1.2 s: 0.2 s into the fade in
  // 0.2 s of the 0.5 s fade in is two fifths: 255 × 0.4 = 102.
  EXPECT_NEAR(fader->getOpacity(), 102, 1);
  runFrames(9);
  EXPECT_EQ(fader->getOpacity(), 255);
}

// A move by is relative: a node put somewhere else while one runs goes on from there, the first
// round of a loop as much as the later ones.
TEST_F(ActionTest, AMoveByCarriesOnFromWhereTheNodeWasPut) {
  Node* once = addNode();
  Node* bobbing = addNode();
  once->runAction(MoveBy::create(1, {30, 0}));
  bobbing->runAction(RepeatForever::create(
      Sequence::create({MoveBy::create(1, {0, -5}), MoveBy::create(1, {0, 5})})));
  runFrames(15);  // halfway
  EXPECT_NEAR(once->getPositionX(), 15, 1e-3);
  // Half of the 30 points is still to come, so the node ends at 100 + 15 = 115 and keeps the y it
  // was given.
  once->setPosition(100, 50);
  bobbing->setPosition(783, 355);
  runFrames(15);
  EXPECT_NEAR(once->getPositionX(), 115, 1e-3);
  EXPECT_NEAR(once->getPositionY(), 50, 1e-3);
  // Put there halfway down, it ends that leg 2.5 lower and bobs 5 points from there.
  float lowest = 1000, highest = 0;
  // 120 frames are two whole bobs of 60, so both turning points are passed. From 352.5 the leg up
  // adds 5 and reaches 357.5.
  for (int frame = 0; frame < 120; ++frame) {
    runFrames(1);
    EXPECT_NEAR(bobbing->getPositionX(), 783, 1e-3) << frame;
    lowest = std::min(lowest, bobbing->getPositionY());
    highest = std::max(highest, bobbing->getPositionY());
  }
  EXPECT_NEAR(lowest, 352.5, 1e-3);
  EXPECT_NEAR(highest, 357.5, 1e-3);
}

// A rotate by is relative like a move by: a wobble there and back on a node that something else
// turns meanwhile leaves it where the other turned it.
TEST_F(ActionTest, ARotateByTurnsOnTopOfWhatElseTurnsTheNode) {
  Node* wobbling = addNode();
  wobbling->runAction(Sequence::create({RotateBy::create(0.5, 10), RotateBy::create(0.5, -10)}));
  runFrames(15);
  EXPECT_NEAR(wobbling->getRotation(), 10, 1e-3);
  // Set just as the first leg ends, so all of the second leg's -10 is still to come: about 24.67
  // after 8 of its 15 frames, and 20 at the end.
  wobbling->setRotation(30);  // a timeline turns it
  runFrames(8);
  EXPECT_NEAR(wobbling->getRotation(), 30 - 8 * 10.0 / 15, 1e-3);
  runFrames(7);
  EXPECT_NEAR(wobbling->getRotation(), 20, 1e-3);
  EXPECT_EQ(wobbling->getNumberOfRunningActions(), 0u);
}

// Hide and Place take effect in frame 1, Show in frame 3 after the first wait, and RemoveSelf in
// frame 6 after the second. The checks follow at exactly those frames.
TEST_F(ActionTest, InstantActionsShowHidePlaceAndRemove) {
  Node* child = addNode();
  WeakRef<Node> weak = child;
  child->runAction(
      Sequence::create({Hide::create(), Place::create({7, 8}), DelayTime::create(0.1),
                        Show::create(), DelayTime::create(0.1), RemoveSelf::create()}));
  // Lets go of the pool's references, so that nothing but the scene keeps the child and its
  // removal can free it. The weak reference only watches.
  ReleasePool::instance().drain();
  runFrames(1);
  EXPECT_FALSE(child->isVisible());
  EXPECT_EQ(child->getPosition(), (Vec2{7, 8}));
  runFrames(2);
  EXPECT_TRUE(child->isVisible());
  runFrames(3);
  EXPECT_FALSE(weak);
}

// Stopping -----------------------------------------------------------------------------------

TEST_F(ActionTest, StoppingANodesActionsCancelsTheRestOfASequence) {
  std::vector<uint64_t> first, second;
  node_->runAction(Sequence::create(
      {DelayTime::create(0.1), noteFrame(first), DelayTime::create(0.1), noteFrame(second)}));
  // The first callback has run in frame 3; the second, due in frame 6, is still waiting when the
  // actions are stopped.
  runFrames(4);
  node_->stopAllActions();
  runFrames(30);
  EXPECT_EQ(first, (std::vector<uint64_t>{3}));
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The three sequences are alike, so only the two stop calls decide which callback runs. The tag is
// set on an action that is already running, and the lookup must still find it.
TEST_F(ActionTest, StopByTagAndStopOneActionLeaveTheOthers) {
  std::vector<uint64_t> tagged, stopped, kept;
  Action* byTag = node_->runAction(Sequence::create({DelayTime::create(0.1), noteFrame(tagged)}));
  byTag->setTag(5);
  Action* single = node_->runAction(Sequence::create({DelayTime::create(0.1), noteFrame(stopped)}));
  node_->runAction(Sequence::create({DelayTime::create(0.1), noteFrame(kept)}));
  EXPECT_EQ(node_->getActionByTag(5), byTag);
  node_->stopActionByTag(5);
  node_->stopAction(single);
  EXPECT_EQ(node_->getActionByTag(5), nullptr);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  runFrames(5);
  EXPECT_TRUE(tagged.empty());
  EXPECT_TRUE(stopped.empty());
  EXPECT_EQ(kept, (std::vector<uint64_t>{3}));
}

// The callback in frame 3 stops the very sequence that is being stepped. The step behind it has no
// wait and would otherwise run in the same frame, while the other sequence is cut short before its
// end in frame 6.
TEST_F(ActionTest, CallbackThatStopsItsOwnNodesActionsEndsEverySequenceAtOnce) {
  std::vector<uint64_t> after, other;
  node_->runAction(
      Sequence::create({DelayTime::create(0.1),
                        CallFunc::create([this] { node_->stopAllActions(); }), noteFrame(after)}));
  node_->runAction(Sequence::create({DelayTime::create(0.2), noteFrame(other)}));
  runFrames(10);
  EXPECT_TRUE(after.empty());
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The loop stops itself in frame 3 and starts a new wait, which counts frames 4, 5 and 6. A single
// entry also shows that the old loop is gone, as a further round would have restarted the wait.
TEST_F(ActionTest, CallbackThatRestartsItsNodeRunsTheNewActionFromTheNextFrame) {
  std::vector<uint64_t> frames;
  node_->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(0.1), CallFunc::create([this, &frames] {
         node_->stopAllActions();
         node_->runAction(Sequence::create({DelayTime::create(0.1), noteFrame(frames)}));
       })})));
  runFrames(10);
  EXPECT_EQ(frames, (std::vector<uint64_t>{6}));
}

// The node is removed by an action of its own, in the middle of that action's step. Afterwards
// `node_` dangles, so only the weak reference is asked.
TEST_F(ActionTest, CallbackThatRemovesItsNodeEndsTheSequenceAndFreesTheNode) {
  std::vector<uint64_t> after;
  WeakRef<Node> weak = node_;
  node_->runAction(Sequence::create({DelayTime::create(0.1),
                                     CallFunc::create([this] { node_->removeFromParent(); }),
                                     noteFrame(after)}));
  ReleasePool::instance().drain();
  runFrames(10);
  EXPECT_FALSE(weak);
  EXPECT_TRUE(after.empty());
}

// As above with a loop around it: neither the rest of the round nor the two remaining rounds may
// run. Three full rounds would take 9 frames, so 20 leave room for them to show.
TEST_F(ActionTest, CallbackThatRemovesItsNodeInsideARepeat) {
  std::vector<uint64_t> after;
  WeakRef<Node> weak = node_;
  node_->runAction(Repeat::create(
      Sequence::create({DelayTime::create(0.1),
                        CallFunc::create([this] { node_->removeFromParent(); }), noteFrame(after)}),
      3));
  ReleasePool::instance().drain();
  runFrames(20);
  EXPECT_FALSE(weak);
  EXPECT_TRUE(after.empty());
}

TEST_F(ActionTest, ActionsOfANodeThatIsNotRunningDoNotAdvance) {
  // The Ref keeps the node alive while it has no parent, both before it joins the scene and after
  // it leaves.
  Ref<Node> outside = Node::create();
  outside->runAction(MoveTo::create(1, {30, 0}));
  runFrames(15);
  EXPECT_EQ(outside->getPositionX(), 0);
  // The move begins only now: the 15 frames spent outside do not count, so 15 more bring it to
  // half of 30.
  scene_->addChild(outside);
  runFrames(15);
  EXPECT_NEAR(outside->getPositionX(), 15, 1e-3);
  outside->removeFromParentAndCleanup(false);  // leaves without stopping its actions
  runFrames(15);
  EXPECT_NEAR(outside->getPositionX(), 15, 1e-3);
  EXPECT_EQ(outside->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, PausedNodeKeepsItsActionsWithoutAdvancingThem) {
  Node* child = Node::create();
  node_->addChild(child);
  node_->runAction(MoveTo::create(1, {30, 0}));
  child->runAction(MoveTo::create(1, {30, 0}));
  runFrames(6);
  // The child goes on and finishes its move in the next 30 frames, while the node stays at 6.
  // After resuming, six more frames take it to 12, so the paused second is not made up.
  node_->pause();  // only this node
  runFrames(30);
  EXPECT_NEAR(node_->getPositionX(), 6, 1e-3);
  EXPECT_FLOAT_EQ(child->getPositionX(), 30);
  node_->resume();
  runFrames(6);
  EXPECT_NEAR(node_->getPositionX(), 12, 1e-3);
}

}  // namespace
}  // namespace engine
