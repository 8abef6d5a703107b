// The director: starting a scene, fade transitions frame by frame (pause, swap, entrance
// finished, fade opacity, waiting replaces, destruction), input during a transition, and the
// order of the phases inside one frame.
#include "engine/scene/director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine_fixture.h"

namespace engine {
namespace {

// Notes "<name> <event> <frame>" for its lifecycle calls.
class JournalScene : public Scene {
 public:
  // The name is set before the scene is handed out, since every journal entry begins with it. The
  // journal is held by reference and must outlive the scene.
  static JournalScene* create(const std::string& name, std::vector<std::string>& journal) {
    JournalScene* scene = makeAutoreleased<JournalScene>(journal);
    scene->setName(name);
    return scene;
  }
  explicit JournalScene(std::vector<std::string>& journal) : journal_(journal) {}
  // The entry is noted ahead of the base call, so it stands before whatever entering the scene
  // sets off. onExit does the reverse and notes once the base class has finished.
  void onEnter() override {
    note("enter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("finish");
    Scene::onEnterTransitionDidFinish();
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }

 private:
  // getTotalFrames() counts finished frames, so one more is the number of the frame now running.
  // Between frames it names the next one: a call made before the first frame is noted as 1.
  void note(const char* event) {
    journal_.push_back(getName() + " " + event + " " +
                       std::to_string(Director::instance().getTotalFrames() + 1));
  }
  std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

class DirectorTest : public EngineTest {
 protected:
  // All scenes of a test write into the same journal, so it shows the order of events across
  // scenes as well as within one.
  JournalScene* scene(const std::string& name) { return JournalScene::create(name, journal_); }
  Director& director() { return Director::instance(); }
  std::vector<std::string> journal_;
};

TEST_F(DirectorTest, RunWithSceneEntersAndFinishesTheEntranceAtOnce) {
  JournalScene* first = scene("first");
  director().runWithScene(first);
  EXPECT_EQ(director().getRunningScene(), first);
  EXPECT_TRUE(first->isRunning());
  EXPECT_FALSE(director().isInTransition());
  // Both entries carry frame 1 although no frame has run: entering and finishing happen inside
  // runWithScene.
  EXPECT_EQ(journal_, (Journal{"first enter 1", "first finish 1"}));
}

// One fade length with the frames in which its two halves must end, counted from a request made
// before frame 1. At 30 frames a second, 0.3 seconds is 9 frames and its half is 4.5, which rounds
// up to a swap in frame 5.
struct FadeCase {
  double seconds;
  uint64_t swapFrame;    // old exits, new enters
  uint64_t finishFrame;  // the new scene's entrance has finished
};

class FadeTimingTest : public DirectorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTimingTest, SwapsAtHalfTimeAndFinishesAtTheEnd) {
  const FadeCase fade = GetParam();
  director().runWithScene(scene("old"));
  journal_.clear();
  director().replaceScene(scene("new"), fade.seconds);  // before frame 1, e.g. from a touch
  // Two frames more than the fade needs, so that a late or repeated lifecycle call would show up
  // in the journal.
  runFrames(static_cast<int>(fade.finishFrame) + 2);
  const std::string swap = std::to_string(fade.swapFrame);
  EXPECT_EQ(journal_, (Journal{"old exit " + swap, "new enter " + swap,
                               "new finish " + std::to_string(fade.finishFrame)}));
  EXPECT_EQ(director().getRunningScene()->getName(), "new");
  EXPECT_FALSE(director().isInTransition());
}

// Swap: ceil(15 d); finished: ceil(30 d).
INSTANTIATE_TEST_SUITE_P(Durations, FadeTimingTest,
                         ::testing::Values(FadeCase{0.1, 2, 3}, FadeCase{0.3, 5, 9},
                                           FadeCase{0.5, 8, 15}, FadeCase{1, 15, 30},
                                           FadeCase{2, 30, 60}),
                         [](const auto& info) {
                           // A gtest parameter name takes only letters, digits and underscores, so
                           // 0.1 seconds becomes Fade100ms. Rounding keeps a product that falls
                           // just short of a whole number from losing one.
                           return "Fade" + std::to_string(std::lround(info.param.seconds * 1000)) +
                                  "ms";
                         });

TEST_F(DirectorTest, ZeroLengthFadeSwapsAndFinishesInTheCall) {
  director().runWithScene(scene("old"));
  journal_.clear();
  director().replaceScene(scene("new"), 0);
  // No frame has run, hence the 1 in each entry: the whole change is over when replaceScene
  // returns, with the old scene still leaving before the new one enters.
  EXPECT_EQ(journal_, (Journal{"old exit 1", "new enter 1", "new finish 1"}));
  EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, OutgoingScenePausesAtOnceAndIsDestroyedAtTheSwap) {
  JournalScene* old = scene("old");
  director().runWithScene(old);
  Node* worker = Node::create();
  old->addChild(worker);
  int callbacks = 0, actions = 0;
  worker->schedule([&](float) { ++callbacks; }, "tick");
  // An instant action repeated for ever runs once in each frame, so it can be counted like the
  // scheduled callback beside it.
  worker->runAction(RepeatForever::create(CallFunc::create([&] { ++actions; })));
  runFrames(3);
  ASSERT_EQ(callbacks, 3);
  ASSERT_EQ(actions, 3);

  // The swap destroys the old scene, so from then on only the weak reference may be asked about
  // it; the plain pointers old and worker dangle.
  WeakRef<Scene> weakOld = old;
  JournalScene* incoming = scene("new");
  WeakRef<Scene> weakNew = incoming;
  director().replaceScene(incoming, 1);
  EXPECT_TRUE(old->isPaused());
  EXPECT_TRUE(worker->isPaused());
  runFrames(14);  // frame 17: the swap comes at frame 18
  EXPECT_EQ(callbacks, 3);
  EXPECT_EQ(actions, 3);
  EXPECT_TRUE(weakOld);
  // Frame 18: 3 frames ran before the request and half of a 1 second fade is 15 more.
  runFrames(1);
  EXPECT_FALSE(weakOld);
  // The test holds no strong reference to the new scene, so this shows that it is kept alive
  // through the transition and the swap.
  EXPECT_TRUE(weakNew);
  EXPECT_EQ(callbacks, 3);
  EXPECT_EQ(actions, 3);
}

TEST_F(DirectorTest, NodeMovedFromThePausedSceneRunsInTheNewOne) {
  JournalScene* old = scene("old");
  director().runWithScene(old);
  // A strong reference, because between leaving the old scene and joining the new one the node has
  // no parent to keep it alive.
  Ref<Node> carried = Node::create();
  old->addChild(carried);
  int ticks = 0;
  carried->schedule([&](float) { ++ticks; }, "tick");
  JournalScene* incoming = scene("new");
  director().replaceScene(incoming, 1);
  runFrames(5);
  carried->removeFromParentAndCleanup(false);  // before the swap, which cleans the old tree up
  incoming->addChild(carried);
  runFrames(10);  // the swap is in frame 15
  // Still zero after 15 frames: the node was paused with the old scene, and its new scene has only
  // just entered.
  ASSERT_EQ(ticks, 0);
  // Frames 16 and 17 give one tick each, so the callback survived the move and the pause did not
  // stick to the node.
  runFrames(2);
  EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, FadeOpacityRisesToBlackThenFallsBack) {
  director().runWithScene(scene("old"));
  director().replaceScene(scene("new"), 1);
  EXPECT_EQ(director().getFadeOpacity(), 0);
  struct Point {
    int frames;  // after this many frames
    int opacity;
  };
  // The opacity moves 255 / 15 = 17 a frame: 6 frames give 102 and 12 give 204. After the peak at
  // frame 15 it falls at the same rate, so frame 21 has 255 - 6 * 17 = 153.
  const Point points[] = {{6, 102}, {12, 204}, {15, 255}, {21, 153}, {27, 51}, {30, 0}};
  int done = 0;
  for (const Point& p : points) {
    // The points count from the start of the fade, so only the difference is run: 6, 6, 3, 6, 6
    // and 3 frames.
    runFrames(p.frames - done);
    done = p.frames;
    EXPECT_NEAR(director().getFadeOpacity(), p.opacity, 1) << "after " << p.frames;
  }
}

TEST_F(DirectorTest, ReplaceDuringATransitionWaitsAndTheLastOneWins) {
  director().runWithScene(scene("a"));
  director().replaceScene(scene("b"), 1);
  runFrames(5);
  // Only one replacement waits at a time: the next call takes this one's place, and the skipped
  // scene never enters.
  director().replaceScene(scene("skipped"), 1);
  director().replaceScene(scene("c"), 1);
  journal_.clear();
  runFrames(70);
  // The waiting fade starts when the first one finishes in frame 30 and takes its full length from
  // there: swap at 30 + 15, finish at 30 + 30.
  EXPECT_EQ(journal_, (Journal{"a exit 15", "b enter 15", "b finish 30", "b exit 45", "c enter 45",
                               "c finish 60"}));
}

// A free function, because the arrange functions below are lambdas without captures and cannot
// reach the fixture.
void advanceFrames(int count) {
  for (int i = 0; i < count; ++i) Director::instance().mainLoop();
}

// The places a game asks for something from, each arranged so that the request is made in
// frame 3 (between frames 2 and 3 for the first) on a node of the running scene.
struct Origin {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer, so the lambdas given for it must capture nothing. The request may
  // run before arrange returns or in a later frame, so whatever is left behind has to hold its own
  // copy.
  void (*arrange)(Node* host, std::function<void()> request);
};

const Origin kOrigins[] = {
    {"between_frames",
     [](Node*, std::function<void()> request) {
       advanceFrames(2);
       request();
     }},
    {"input",
     [](Node* host, std::function<void()> request) {
       auto* listener = EventListenerTouchOneByOne::create();
       // Returning false leaves the touch unclaimed, so the listener has no later phase to wait
       // for.
       listener->onTouchBegan = [request](Touch*, Event*) {
         request();
         return false;
       };
       EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, host);
       advanceFrames(2);
       EventDispatcher::instance().queueTouch(TouchPhase::Began, {1, 1});
     }},
    {"main_thread_task",
     [](Node*, std::function<void()> request) {
       advanceFrames(2);
       MainThreadQueue::instance().post(request);
     }},
    {"scheduled_callback",
     [](Node* host, std::function<void()> request) {
       // 0.1 seconds is 3 frames, so the callback comes in frame 3 without running any frames
       // first. The delayed action below counts the same way.
       host->scheduleOnce([request](float) { request(); }, 0.1, "ask");
     }},
    {"action_callback",
     [](Node* host, std::function<void()> request) {
       host->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create(request)}));
     }},
};

class RequestOriginTest : public DirectorTest, public ::testing::WithParamInterface<Origin> {
 protected:
  // Arranges `request` from the origin on a fresh running scene, then runs 40 frames.
  void ask(std::function<void()> request) {
    // A test calls ask() twice. Starting again from frame 0 puts both requests in the same frame,
    // which makes their results comparable.
    resetEngine();
    host_ = Node::create();
    director().runWithScene(scene("old"));
    director().getRunningScene()->addChild(host_);
    journal_.clear();
    // The frame is noted before the request runs, so a test can first make sure that the origin
    // asked when it was meant to.
    GetParam().arrange(host_, [this, request] {
      askedIn_ = currentFrame();
      request();
    });
    runFrames(40);
  }
  // Owned by the running scene and not by the fixture: after a change of scene it goes with the
  // old one and must not be used.
  Node* host_ = nullptr;
  uint64_t askedIn_ = 0;
};

TEST_P(RequestOriginTest, AFadeTakesTheFramesOfAWaitAskedFromTheSamePlace) {
  constexpr double kFade = 0.5;  // a change of scene
  std::vector<uint64_t> waitEnds;
  ask([&] {
    // Measures rather than assumes: two waits, of half the fade and all of it, note the frames in
    // which they end. The list is captured by reference, which holds because ask() runs all its
    // frames before returning.
    for (double wait : {kFade / 2, kFade}) {
      host_->runAction(Sequence::create({DelayTime::create(wait), CallFunc::create([&] {
                                           waitEnds.push_back(currentFrame());
                                         })}));
    }
  });
  ASSERT_EQ(askedIn_, 3u);
  // Needed before the indexing below. The shorter wait ends first, so entry 0 is the half and
  // entry 1 the whole.
  ASSERT_EQ(waitEnds.size(), 2u);

  ask([&] { director().replaceScene(scene("new"), kFade); });
  ASSERT_EQ(askedIn_, 3u);
  EXPECT_EQ(journal_, (Journal{"old exit " + std::to_string(waitEnds[0]),
                               "new enter " + std::to_string(waitEnds[0]),
                               "new finish " + std::to_string(waitEnds[1])}))
      << "swap after half the fade, entrance finished after all of it";
}

INSTANTIATE_TEST_SUITE_P(Origins, RequestOriginTest, ::testing::ValuesIn(kOrigins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, NewSceneWorkStartsTheFrameAfterTheSwap) {
  director().runWithScene(scene("old"));
  JournalScene* incoming = scene("new");
  std::vector<uint64_t> frames;
  // The last argument counts repeats after the first call, so there are two calls in all.
  // Scheduled on a scene that is not running yet, the callback lies still until the scene has
  // entered.
  incoming->schedule([&](float) { frames.push_back(currentFrame()); }, "tick", 0, 1);
  director().replaceScene(incoming, 1);
  runFrames(20);
  // The swap is in frame 15, and the new scene's callbacks do not run in that same frame.
  EXPECT_EQ(frames, (std::vector<uint64_t>{16, 17}));
}

TEST_F(DirectorTest, InputIsDroppedForTheWholeTransition) {
  director().runWithScene(scene("old"));
  std::vector<uint64_t> began;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    began.push_back(currentFrame());
    return false;
  };
  // A fixed priority ties the listener to no node, so neither pausing the old scene nor destroying
  // it can explain the silence: the input itself must be dropped.
  EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
  director().replaceScene(scene("new"), 1);
  for (int frame = 1; frame <= 32; ++frame) {
    EventDispatcher::instance().queueTouch(TouchPhase::Began, {1, 1});
    EventDispatcher::instance().queueTouch(TouchPhase::Ended, {1, 1});
    runFrames(1);
  }
  // The fade takes frames 1 to 30, its second half included, although the new scene is already on
  // screen by then.
  EXPECT_EQ(began, (std::vector<uint64_t>{31, 32}));
}

TEST_F(DirectorTest, TouchTakenBeforeATransitionNeverReachesTheOldScreenAgain) {
  director().runWithScene(scene("old"));
  std::vector<std::string> heard;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    heard.push_back("began");
    director().replaceScene(scene("new"), 1);
    // Claims the touch, which would normally entitle the listener to the Ended that follows.
    return true;
  };
  listener->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
  EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
  // A quick tap: both phases arrive in the same frame, the transition starts between them.
  EventDispatcher::instance().queueTouch(TouchPhase::Began, {1, 1});
  EventDispatcher::instance().queueTouch(TouchPhase::Ended, {1, 1});
  runFrames(1);
  // This one arrives in the middle of the fade, the one after the next 40 frames when the fade is
  // over. Neither may find the old touch still held.
  EventDispatcher::instance().queueTouch(TouchPhase::Ended, {1, 1});
  runFrames(40);
  EventDispatcher::instance().queueTouch(TouchPhase::Ended, {1, 1});  // long after: no touch
  runFrames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"began"}));
  EXPECT_FALSE(EventDispatcher::instance().isTouchActive());
}

TEST_F(DirectorTest, FramePhasesRunInOrder) {
  Scene* running = runScene();
  Node* node = Node::create();
  running->addChild(node);
  std::vector<std::string> order;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    order.push_back("input");
    return false;
  };
  EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
  // Set up before the callback but expected after it, so the result shows the order of the phases
  // and not that of registration.
  node->runAction(CallFunc::create([&] { order.push_back("action"); }));
  node->scheduleOnce([&](float) { order.push_back("callback"); }, 0, "k");
  MainThreadQueue::instance().post([&] {
    order.push_back("queue");
    EventDispatcher::instance().queueTouch(TouchPhase::Began, {1, 1});  // heard this frame
  });
  director().addPostDrawTask([&] { order.push_back("post draw"); });
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"queue", "input", "callback", "action", "post draw"}));
}

TEST_F(DirectorTest, FramesAdvanceTheVirtualClock) {
  runScene();
  runFrames(90);
  EXPECT_EQ(director().getTotalFrames(), 90u);
  // 90 frames of 1/30 second; the tolerance covers rounding in the sum.
  EXPECT_NEAR(director().getElapsedTime(), 3.0, 1e-9);
}

TEST_F(DirectorTest, EndExitsTheSceneAndStopsTheLoop) {
  director().runWithScene(scene("only"));
  journal_.clear();
  director().end();
  // These calls must do nothing: the frame count stays at 0 and the journal gets no further entry.
  runFrames(3);
  EXPECT_TRUE(director().isEnded());
  EXPECT_EQ(journal_, (Journal{"only exit 1"}));
  EXPECT_EQ(director().getTotalFrames(), 0u);
  director().reset();  // the scene has exited already: no second exit
  EXPECT_EQ(journal_, (Journal{"only exit 1"}));
}

}  // namespace
}  // namespace engine
