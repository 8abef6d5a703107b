// Scheduled callbacks: first call, intervals, repeats, one-shots and unscheduling, on the
// 30-frames-a-second clock.
#include "engine/action/scheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/action/instant_actions.h"
#include "engine_fixture.h"

namespace engine {
namespace {

// Runs the engine a given number of frames and notes the number of each frame in which a callback
// fires, so that timing is checked as an exact list of frames. note() builds the recording
// callback, and the tests hang it on node_ or on a node of their own in the running scene. Tests
// that loop over cases call resetEngine() first, then create a new node, so frame numbers start
// from 1 again.
class SchedulerTest : public EngineTest {
 protected:
  // The node has to be in the running scene: callbacks of a detached node do not advance.
  void SetUp() override {
    EngineTest::SetUp();
    node_ = Node::create();
    runScene()->addChild(node_);
  }
  // The callback keeps a reference to the vector, which must therefore outlive the frames that are
  // run.
  Node::Callback note(std::vector<uint64_t>& frames) {
    return [&frames](float) { frames.push_back(currentFrame()); };
  }
  Node* node_ = nullptr;
};

TEST_F(SchedulerTest, CallsFollowDelayIntervalAndRepeat) {
  struct Case {
    const char* what;
    float interval;
    // Calls after the first, so 2 means three calls in all; -1 goes on without end.
    int repeat;
    float delay;
    int run;                       // frames
    std::vector<uint64_t> frames;  // with a call
  };
  // A tenth of a second is 3 frames. A delay takes the place of the first interval: 0.1 then 0.2
  // gives 3, 9, 15. In the last row calls fall due at 10.5, 21 and 31.5 frames and fire in 11, 21
  // and 32; restarting the count at each call would give 11, 22, 33.
  const Case cases[] = {
      {"every frame", 0, -1, 0, 5, {1, 2, 3, 4, 5}},
      {"every 0.1 s, first after one interval", 0.1f, -1, 0, 20, {3, 6, 9, 12, 15, 18}},
      {"every 0.2 s after a 0.1 s delay", 0.2f, -1, 0.1f, 20, {3, 9, 15}},
      {"two repeats after the first call", 0.1f, 2, 0, 20, {3, 6, 9}},
      {"every frame for three calls", 0, 2, 0, 20, {1, 2, 3}},
      {"interval shorter than a frame: once a frame", 0.01f, 3, 0, 20, {1, 2, 3, 4}},
      {"remainder carried: 0.35 s is 10.5 frames", 0.35f, -1, 0, 40, {11, 21, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEngine();
    Node* node = Node::create();
    runScene()->addChild(node);
    std::vector<uint64_t> frames;
    node->schedule(note(frames), "tick", c.interval, c.repeat, c.delay);
    EXPECT_TRUE(node->isScheduled("tick"));
    runFrames(c.run);
    EXPECT_EQ(frames, c.frames);
  }
}

// Nodes leave the scheduler when destroyed, and the last one takes the freed slot: an order of
// additions and removals that moves nodes between slots must keep every live node ticking and
// never touch a destroyed one (the sanitizer build sees that).
TEST_F(SchedulerTest, SlotsFreedByDestroyedNodesAreReusedWithoutLosingANode) {
  std::map<std::string, int> ticks;
  std::map<std::string, Node*> nodes;
  auto add = [&](const std::string& name) {
    Node* node = Node::create();
    // The name is captured by value because the parameter is gone by the time the callback runs.
    node->schedule([&ticks, name](float) { ++ticks[name]; }, "tick");
    node_->addChild(node);
    nodes[name] = node;
  };
  auto destroy = [&](const std::string& name) {
    nodes.at(name)->removeFromParent();
    nodes.erase(name);
    // Drained at once so that the node is destroyed in this step and its slot is free before the
    // next one.
    ReleasePool::instance().drain();
  };
  auto expectTicking = [&](const std::string& step) {
    // Counting starts afresh in each step. A node that was lost is missing from the map, and one
    // updated twice a frame shows 4 instead of 2.
    ticks.clear();
    runFrames(2);
    std::map<std::string, int> expected;
    for (const auto& entry : nodes) expected[entry.first] = 2;
    EXPECT_EQ(ticks, expected) << "after " << step;
  };
  for (const char* name : {"a", "b", "c", "d"}) add(name);
  expectTicking("adding four");
  destroy("a");  // d moves into a's slot
  expectTicking("removing the first");
  destroy("d");  // the moved node leaves from its new slot
  expectTicking("removing the moved one");
  add("e");
  add("f");
  // The slots now hold c, b, e, f, so f moves into b's place and leaves c, f, e.
  destroy("b");
  expectTicking("adding two and removing one in the middle");
  for (const char* name : {"c", "f", "e"}) destroy(name);
  expectTicking("removing the rest");
}

TEST_F(SchedulerTest, ScheduleOnceFiresInTheFirstFrameThatReachesTheDelay) {
  struct Case {
    float delay;
    uint64_t frame;
  };
  // At 30 frames a second 0.5 s is frame 15. A delay of 0 means the next frame, and the long
  // delays would show rounding errors that add up over thousands of steps.
  const Case cases[] = {{0, 1}, {0.1f, 3}, {0.5f, 15}, {1, 30}, {10, 300}, {30, 900}, {100, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    resetEngine();
    Node* node = Node::create();
    runScene()->addChild(node);
    std::vector<uint64_t> frames;
    node->scheduleOnce(note(frames), c.delay, "once");
    // Five frames more than needed, to show that there is no second call.
    runFrames(static_cast<int>(c.frame) + 5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{c.frame}));
    EXPECT_FALSE(node->isScheduled("once"));
  }
}

TEST_F(SchedulerTest, UnscheduleStopsFurtherCalls) {
  std::vector<uint64_t> frames;
  node_->schedule(note(frames), "tick", 0.1f);
  // Stops between the calls in frames 6 and 9, so the one in frame 9 must not come.
  runFrames(7);
  node_->unschedule("tick");
  EXPECT_FALSE(node_->isScheduled("tick"));
  runFrames(20);
  EXPECT_EQ(frames, (std::vector<uint64_t>{3, 6}));
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndOthers) {
  std::vector<uint64_t> self, other;
  node_->schedule(
      [&](float) {
        self.push_back(currentFrame());
        if (self.size() == 2) {
          // The callback removes its own entry while it is running, and must still be able to go
          // on to the next line.
          node_->unschedule("self");
          node_->unschedule("other");
        }
      },
      "self");
  node_->schedule(note(other), "other");
  runFrames(10);
  EXPECT_EQ(self, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(other, (std::vector<uint64_t>{1}));  // unscheduled before its turn in frame 2
}

TEST_F(SchedulerTest, CallbackMayRescheduleItsOwnKeyForTheNextFrame) {
  std::vector<uint64_t> frames;
  std::function<void(float)> again = [&](float) {
    frames.push_back(currentFrame());
    // A delay of 0 asked for inside a callback waits for the next frame; run in the same frame,
    // all three calls would land in frame 1.
    if (frames.size() < 3) node_->scheduleOnce(again, 0, "again");
  };
  node_->scheduleOnce(again, 0, "again");
  runFrames(10);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(SchedulerTest, WorkScheduledFromAnotherNodesCallbackStartsNextFrame) {
  // The order in which nodes were registered must not change the timing.
  std::vector<uint64_t> frames;
  Node* later = Node::create();
  node_->getParent()->addChild(later);
  node_->scheduleOnce([&](float) { later->scheduleOnce(note(frames), 0, "late"); }, 0, "start");
  // Because this node comes after node_, it is still to be updated in frame 1 when "late" is added
  // to it, yet "late" must wait for frame 2. The 10 s interval is 300 frames, so this callback
  // never fires here.
  later->schedule([](float) {}, "keep registered", 10);  // updated after node_
  runFrames(5);
  EXPECT_EQ(frames, (std::vector<uint64_t>{2}));
}

TEST_F(SchedulerTest, RescheduleReplacesTheKey) {
  std::vector<uint64_t> first, second;
  node_->schedule(note(first), "k", 0.1f);
  node_->schedule(note(second), "k", 0.2f);
  runFrames(12);
  EXPECT_TRUE(first.empty());
  // The new interval counts from the start: 0.2 s is 6 frames.
  EXPECT_EQ(second, (std::vector<uint64_t>{6, 12}));
}

TEST_F(SchedulerTest, PausedOrDetachedNodesDoNotAdvanceTheirCallbacks) {
  std::vector<uint64_t> frames;
  node_->schedule(note(frames), "tick", 0.1f);
  runFrames(3);
  node_->pause();
  runFrames(30);
  node_->resume();
  runFrames(3);
  // The 30 paused frames do not count towards the interval, so the call due 3 frames after the
  // first comes in frame 36.
  EXPECT_EQ(frames, (std::vector<uint64_t>{3, 36}));
  // Keeps the node alive once its parent lets go of it.
  Ref<Node> keep = node_;
  // With false the callbacks stay registered but stand still; cleanup() below is what removes
  // them.
  node_->removeFromParentAndCleanup(false);
  runFrames(30);
  EXPECT_EQ(frames.size(), 2u);
  EXPECT_TRUE(node_->isScheduled("tick"));
  node_->cleanup();
  EXPECT_FALSE(node_->isScheduled("tick"));
}

TEST_F(SchedulerTest, CallbacksRunBeforeActionsInAFrame) {
  std::vector<std::string> order;
  // The action is added first, so the order expected below cannot come from the order of
  // registration.
  node_->runAction(CallFunc::create([&] { order.push_back("action"); }));
  node_->scheduleOnce([&](float) { order.push_back("callback"); }, 0, "k");
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "action"}));
}

}  // namespace
}  // namespace engine
