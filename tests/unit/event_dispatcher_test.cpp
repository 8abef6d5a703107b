// Input routing: one touch at a time, swallowing, fixed and scene-graph priorities, listeners
// bound to nodes, changes to the listener set during dispatch, keyboard and accelerometer.
#include "engine/input/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

// Listeners built here write to one shared log, so a single comparison shows who was called, for
// which phase and in what order. The scene is already running, so nodes added under it count as
// running too.
class EventDispatcherTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = runScene();
  }

  // A touch listener that notes every call as "<name> <phase>" and answers `takes` to began.
  EventListenerTouchOneByOne* touchListener(const std::string& name, bool takes,
                                            bool swallows = false) {
    // The callbacks copy name and takes because they run long after this function has returned.
    // Only the began callback has an answer to give; it decides whether the later phases arrive.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    listener->onTouchBegan = [this, name, takes](Touch*, Event*) {
      heard_.push_back(name + " began");
      return takes;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { heard_.push_back(name + " moved"); };
    listener->onTouchEnded = [this, name](Touch*, Event*) { heard_.push_back(name + " ended"); };
    listener->onTouchCancelled = [this, name](Touch*, Event*) {
      heard_.push_back(name + " cancelled");
    };
    return listener;
  }

  // Negative priorities are heard before listeners bound to nodes and positive ones after them;
  // within the fixed ones, lower numbers come first.
  void fixed(EventListener* listener, int priority) {
    input().addEventListenerWithFixedPriority(listener, priority);
  }
  void bound(EventListener* listener, Node* node) {
    input().addEventListenerWithSceneGraphPriority(listener, node);
  }
  Node* child(Node* parent, int localZ = 0) {
    Node* node = Node::create();
    parent->addChild(node, localZ);
    return node;
  }
  void touch(TouchPhase phase, Vec2 at = {10, 10}) { input().dispatchTouch(phase, at); }
  // Returns the log and leaves it empty, so the next call sees only what was heard since.
  std::vector<std::string> take() { return std::exchange(heard_, {}); }
  static EventDispatcher& input() { return EventDispatcher::instance(); }

  Scene* scene_ = nullptr;
  std::vector<std::string> heard_;
};

using Heard = std::vector<std::string>;

// The second listener would take the touch as well, but the first swallows it at began, so the
// second never hears any phase.
TEST_F(EventDispatcherTest, SwallowingTakerHearsTheWholeTouchAlone) {
  fixed(touchListener("first", true, true), -2);
  fixed(touchListener("second", true), -1);
  touch(TouchPhase::Began);
  touch(TouchPhase::Moved);
  touch(TouchPhase::Ended);
  EXPECT_EQ(take(), (Heard{"first began", "first moved", "first ended"}));
}

// Taking and swallowing are separate. "taker" takes without swallowing, so the began travels on;
// "decliner" hears that began and nothing more; "late taker" takes and swallows, which keeps the
// began from "after swallow". The two takers then share the later phases in priority order.
TEST_F(EventDispatcherTest, OnlyTakersHearMovedEndedAndCancelled) {
  fixed(touchListener("taker", true), -3);
  fixed(touchListener("decliner", false), -2);
  fixed(touchListener("late taker", true, true), -1);
  fixed(touchListener("after swallow", true), 1);
  touch(TouchPhase::Began);
  touch(TouchPhase::Moved);
  touch(TouchPhase::Cancelled);
  EXPECT_EQ(take(), (Heard{"taker began", "decliner began", "late taker began", "taker moved",
                           "late taker moved", "taker cancelled", "late taker cancelled"}));
}

TEST_F(EventDispatcherTest, OneTouchAtATime) {
  fixed(touchListener("l", true), -1);
  touch(TouchPhase::Began, {1, 1});
  EXPECT_TRUE(input().isTouchActive());
  touch(TouchPhase::Began, {2, 2});  // a second finger is ignored
  // Touches carry no finger identity here, so this release ends the first touch although it comes
  // from another point.
  touch(TouchPhase::Ended, {3, 3});
  touch(TouchPhase::Moved);  // after the end: nobody hears it
  touch(TouchPhase::Ended);
  EXPECT_FALSE(input().isTouchActive());
  EXPECT_EQ(take(), (Heard{"l began", "l ended"}));
}

// Three distinct points tell the locations apart: at the end, the previous location is the last
// move (2, 2), not the start (1, 1).
TEST_F(EventDispatcherTest, TouchKnowsWhereItStartedAndWasLast) {
  std::vector<Vec2> seen;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  listener->onTouchEnded = [&](Touch* t, Event*) {
    seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
  };
  fixed(listener, -1);
  touch(TouchPhase::Began, {1, 1});
  touch(TouchPhase::Moved, {2, 2});
  touch(TouchPhase::Ended, {3, 3});
  EXPECT_EQ(seen, (std::vector<Vec2>{{1, 1}, {2, 2}, {3, 3}}));
}

// Bound listeners are heard in reverse draw order, between the negative and the positive fixed
// ones. The global z of 5 puts "lifted" ahead of b, although its parent aBelow is drawn first of
// all. Then b leads by its local z of 1, c follows as a later sibling of a, and within a's subtree
// the order is aAbove, a, aBelow.
TEST_F(EventDispatcherTest, PriorityBandsAndTopMostDrawnNodeFirst) {
  // Scene children in draw order: a's negative child, a, a's child, c, b (b has z 1).
  Node* a = child(scene_);
  Node* b = child(scene_, 1);
  Node* c = child(scene_);
  Node* aBelow = child(a, -1);
  Node* aAbove = child(a);
  Node* lifted = child(aBelow);
  lifted->setGlobalZOrder(5);  // draws above everything in the default global layer

  fixed(touchListener("fixed +3", false), 3);
  bound(touchListener("a", false), a);
  bound(touchListener("aBelow", false), aBelow);
  fixed(touchListener("fixed -1", false), -1);
  bound(touchListener("b", false), b);
  bound(touchListener("lifted", false), lifted);
  bound(touchListener("aAbove", false), aAbove);
  fixed(touchListener("fixed +1", false), 1);
  bound(touchListener("c", false), c);
  fixed(touchListener("fixed -5", false), -5);
  bound(touchListener("b again", false), b);  // the later registration on a node hears first

  touch(TouchPhase::Began);
  EXPECT_EQ(take(), (Heard{"fixed -5 began", "fixed -1 began", "lifted began", "b again began",
                           "b began", "c began", "aAbove began", "a began", "aBelow began",
                           "fixed +1 began", "fixed +3 began"}));
}

TEST_F(EventDispatcherTest, BoundListenerHearsOnlyWhileItsNodeRuns) {
  // The Ref keeps the node alive outside the scene, so the first and third touches meet a live
  // node that is not running.
  Ref<Node> node = Node::create();
  bound(touchListener("bound", false), node);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended);
  scene_->addChild(node);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended);
  // Removal without cleanup leaves the listener registered but silent, which is why the count
  // below is still 1.
  node->removeFromParentAndCleanup(false);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended);
  EXPECT_EQ(take(), (Heard{"bound began"}));
  EXPECT_EQ(input().listenerCount(), 1u);
  node.reset();  // a destroyed node takes its listeners with it
  // The pool may still hold a reference to the node, so it is drained before the listener count is
  // checked.
  ReleasePool::instance().drain();
  EXPECT_EQ(input().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, DisabledListenerHearsNothing) {
  auto* listener = touchListener("off", true);
  fixed(listener, -1);
  listener->setEnabled(false);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended);
  EXPECT_TRUE(take().empty());
}

// The removed listener is next in line when it is taken out, so the began under way must skip it
// yet still go on to "stays". The remover answers true but has left, so its ended callback, set
// only to catch a wrong call, stays silent.
TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsNotCalled) {
  auto* remover = EventListenerTouchOneByOne::create();
  auto* removed = touchListener("removed", true);
  remover->onTouchBegan = [&](Touch*, Event*) {
    heard_.push_back("remover began");
    input().removeEventListener(removed);
    input().removeEventListener(remover);  // takes the touch but leaves: hears no more of it
    return true;
  };
  remover->onTouchEnded = [&](Touch*, Event*) { heard_.push_back("remover ended"); };
  fixed(remover, -2);
  fixed(removed, -1);
  fixed(touchListener("stays", true), 1);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended);
  EXPECT_EQ(take(), (Heard{"remover began", "stays began", "stays ended"}));
  EXPECT_EQ(input().listenerCount(), 1u);
}

// "taker" has already accepted the touch when the set is cleared, yet it hears neither the move
// nor the end. "bound" and "later" come after the clearer in order and miss even the began.
TEST_F(EventDispatcherTest, RemovingEveryListenerDuringBeganStopsTheRest) {
  auto* clearer = EventListenerTouchOneByOne::create();
  clearer->onTouchBegan = [&](Touch*, Event*) {
    heard_.push_back("clearer began");
    input().removeAllEventListeners();
    return true;
  };
  fixed(touchListener("taker", true), -5);
  fixed(clearer, -1);
  bound(touchListener("bound", true), child(scene_));
  fixed(touchListener("later", true), 2);
  touch(TouchPhase::Began);
  touch(TouchPhase::Moved);
  touch(TouchPhase::Ended);
  EXPECT_EQ(take(), (Heard{"taker began", "clearer began"}));
  EXPECT_EQ(input().listenerCount(), 0u);
}

// Keys are not taken or swallowed: both running listeners hear the press and the release, with the
// bound one ahead of fixed priority 1.
TEST_F(EventDispatcherTest, KeyboardReachesEveryRunningListener) {
  std::vector<std::string> keys;
  auto keyboard = [&](const std::string& name) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&keys, name](KeyCode key, Event*) {
      keys.push_back(name + (key == KeyCode::Back ? " back down" : " other down"));
    };
    listener->onKeyReleased = [&keys, name](KeyCode, Event*) { keys.push_back(name + " up"); };
    return listener;
  };
  // Held by a Ref so that the listener's silence comes from its node not running, not from the
  // node being destroyed.
  Ref<Node> offstage = Node::create();
  fixed(keyboard("fixed"), 1);
  bound(keyboard("bound"), child(scene_));
  bound(keyboard("offstage"), offstage);
  input().dispatchKey(KeyCode::Back, true);
  input().dispatchKey(KeyCode::Back, false);
  EXPECT_EQ(keys, (std::vector<std::string>{"bound back down", "fixed back down", "bound up",
                                            "fixed up"}));
}

// Sample 0.1 comes before the switch is on and is dropped. 0.2 is dispatched at once, 0.3 is
// queued and arrives with the next frame, and 0.4 is queued after switching off and never arrives.
TEST_F(EventDispatcherTest, AccelerometerHeardOnlyWhileSwitchedOn) {
  std::vector<double> samples;
  fixed(
      EventListenerAcceleration::create([&](Acceleration* a, Event*) { samples.push_back(a->x); }),
      1);
  input().dispatchAcceleration({0.1, 0, 0});
  input().setAccelerometerEnabled(true);
  input().dispatchAcceleration({0.2, 0, 0});
  input().queueAcceleration({0.3, 0, 0});
  runFrames(1);
  input().setAccelerometerEnabled(false);
  input().queueAcceleration({0.4, 0, 0});
  runFrames(1);
  EXPECT_EQ(samples, (std::vector<double>{0.2, 0.3}));
}

// Queueing alone calls no listener. One frame then delivers both phases in the order they were
// queued, so a tap that begins and ends between two frames is not lost.
TEST_F(EventDispatcherTest, QueuedInputWaitsForTheFrame) {
  fixed(touchListener("l", true), -1);
  input().queueTouch(TouchPhase::Began, {5, 5});
  input().queueTouch(TouchPhase::Ended, {5, 5});
  EXPECT_TRUE(take().empty());
  runFrames(1);
  EXPECT_EQ(take(), (Heard{"l began", "l ended"}));
}

}  // namespace
}  // namespace engine
