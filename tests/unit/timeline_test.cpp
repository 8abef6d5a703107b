// Timelines: values at and between keys for each tween and property, which frame shows after n
// engine frames, play-once and looping, go-to-frame-and-pause, pause/resume/stop, several
// timelines on one node, and the misses a timeline records.
#include "engine/document/timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/action/instant_actions.h"
#include "engine/document/lookup.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// A girl with a body and an arm; "walk" moves the body, "wave" turns the arm.
constexpr const char* kGirlTree = R"({"name": "girl", "children": [
    {"name": "body"},
    {"name": "arm"},
    {"type": "sprite", "name": "face", "picture": "p1.png"}]})";
// One frame line is shared by all the animations, which are merely named ranges on it. The body's
// keys cover 0 to 20, so both "loop" and "walk" move it; the arm turns only within "wave". The
// last frame is 40, the limit for going to a frame.
constexpr const char* kGirlTimeline = R"({
    "animations": {"walk": [10, 20], "loop": [0, 10], "wave": [30, 40]},
    "tracks": [
      {"target": "body", "property": "position", "keys": [[0, [0, 0]], [10, [100, 0]], [20, [200, 50]]]},
      {"target": "arm", "property": "rotation", "keys": [[30, 0], [40, 90]]},
      {"target": "face", "property": "picture", "keys": [[0, "p1.png"], [35, "p2.png"]]}
    ]})";

// Gives each test a running scene, a girl document and two pictures of different sizes, so that a
// picture change also shows in the sprite's size. Trees and timelines are made separately from a
// document and meet only when the timeline is run on a node, which lets a test combine them
// freely.
class TimelineTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    writePicture("p1.png", 10, 10);
    writePicture("p2.png", 20, 20);
    writeFile("girl.csb", document(kGirlTree, kGirlTimeline));
    scene_ = runScene();
  }

  // Loads a document's tree into the running scene.
  Node* addTree(const std::string& path) {
    Node* tree = SceneDocuments::createNode(path);
    scene_->addChild(tree);
    return tree;
  }

  // A fresh timeline of the document, running on the node.
  static Timeline* runTimeline(Node* node, const std::string& path) {
    Timeline* timeline = SceneDocuments::createTimeline(path);
    // The node holds the running timeline, so the returned pointer is good while the action stays
    // on the node. A test that removes the action must take its own Ref first.
    node->runAction(timeline);
    return timeline;
  }

  // A one-track document: a "position" track on the child "a" with the given keys.
  Node* addOneTrack(const std::string& keys, Timeline*& timeline) {
    // Every call rewrites the same file name. Without clearing the cache, a later call could get
    // the document parsed for an earlier one.
    SceneDocuments::clearCache();
    writeFile(
        "one.csb",
        document(R"({"children": [{"name": "a"}]})",
                 R"({"tracks": [{"target": "a", "property": "position", "keys": )" + keys + "}]}"));
    Node* tree = addTree("one.csb");
    timeline = runTimeline(tree, "one.csb");
    return tree->getChildren()[0];
  }

  Scene* scene_ = nullptr;
};

// Pairs a tween's name in a document with the curve expected from it. A step has no curve of its
// own, so the flag overrides the ease, which is then just a filler.
struct TweenCase {
  const char* tween;
  EaseKind ease;
  bool step;
};

TEST_F(TimelineTest, TweensMoveBetweenKeysAndHoldOutsideThem) {
  const TweenCase cases[] = {
      {"step", EaseKind::Linear, true},
      {"linear", EaseKind::Linear, false},
      {"sineInOut", EaseKind::SineInOut, false},
      {"cubicIn", EaseKind::CubicIn, false},
      {"cubicOut", EaseKind::CubicOut, false},
      {"cubicInOut", EaseKind::CubicInOut, false},
      {"backInOut", EaseKind::BackInOut, false},
      {"bounceInOut", EaseKind::BounceInOut, false},
      {"exponentialInOut", EaseKind::ExponentialInOut, false},
  };
  for (const TweenCase& c : cases) {
    SCOPED_TRACE(c.tween);
    Timeline* timeline = nullptr;
    // The tween is written on the key that begins a span. The one under test therefore shapes
    // frames 4 to 14, and the span from 14 to 20 has none and falls back to linear.
    Node* a = addOneTrack(
        std::string(R"([[4, [0, 10], ")") + c.tween + R"("], [14, [100, -40]], [20, [50, 50]]])",
        timeline);
    // Covers frames before the first key, exactly on keys, inside both spans, just before a key
    // and past the last one.
    for (int frame : {0, 4, 6, 9, 13, 14, 17, 20, 30}) {
      SCOPED_TRACE(frame);
      timeline->gotoFrameAndPause(frame);
      Vec2 expected;
      if (frame <= 4) {
        expected = {0, 10};
      } else if (frame < 14) {
        // At frame 9 the progress is (9 - 4) / 10 = 0.5, so linear gives (50, -15). A step stays
        // at progress 0, the earlier key's value, right up to frame 14.
        const double t = c.step ? 0 : easeProgress(c.ease, (frame - 4) / 10.0);
        expected = {static_cast<float>(100 * t), static_cast<float>(10 - 50 * t)};
      } else if (frame < 20) {  // the default tween of the next key: linear
        // At frame 17 this is 0.5, giving (75, 5).
        const float t = (frame - 14) / 6.0f;
        expected = {100 - 50 * t, -40 + 90 * t};
      } else {
        expected = {50, 50};
      }
      EXPECT_NEAR(a->getPositionX(), expected.x, 1e-3);
      EXPECT_NEAR(a->getPositionY(), expected.y, 1e-3);
    }
  }
  // Hand-checked values, so the table above does not only restate easeProgress.
  Timeline* timeline = nullptr;
  // Frame 5 is halfway through the sine span, where the curve gives 0.5 and so x = 50. Frame 15 is
  // halfway through the cubic span: 0.5 cubed is 0.125, so x = 100 + 12.5.
  Node* a = addOneTrack(R"([[0, [0, 0], "sineInOut"], [10, [100, 0], "cubicIn"], [20, [200, 0]]])",
                        timeline);
  timeline->gotoFrameAndPause(5);
  EXPECT_NEAR(a->getPositionX(), 50, 1e-3);
  timeline->gotoFrameAndPause(15);
  EXPECT_NEAR(a->getPositionX(), 112.5, 1e-3);
}

TEST_F(TimelineTest, EveryPropertyReachesItsNode) {
  writeFile("props.csb",
            document(R"({"children": [{"type": "sprite", "name": "s", "picture": "p1.png"}]})",
                     R"({"tracks": [
        {"target": "s", "property": "scale", "keys": [[0, 1], [10, [3, 2]]]},
        {"target": "s", "property": "rotation", "keys": [[0, 0], [10, 90]]},
        {"target": "s", "property": "opacity", "keys": [[0, 0], [10, 255]]},
        {"target": "s", "property": "visible", "keys": [[0, true], [5, false]]},
        {"target": "s", "property": "picture", "keys": [[0, "p1.png"], [5, "p2.png"]]},
        {"target": "s", "property": "z", "keys": [[0, 1], [5, 7, "linear"]]}]})"));
  Node* tree = addTree("props.csb");
  auto* s = static_cast<Sprite*>(tree->getChildren()[0]);
  Timeline* timeline = runTimeline(tree, "props.csb");

  // Four tenths of the way: scale x is 1 + 2 * 0.4 and scale y is 1 + 1 * 0.4, as the single
  // number in the first key stands for both axes. Rotation is 36 and opacity 255 * 0.4 = 102.
  // Visibility, picture and z still have their first values.
  timeline->gotoFrameAndPause(4);
  EXPECT_FLOAT_EQ(s->getScaleX(), 1.8f);
  EXPECT_FLOAT_EQ(s->getScaleY(), 1.4f);
  EXPECT_FLOAT_EQ(s->getRotation(), 36);
  EXPECT_EQ(s->getOpacity(), 102);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->getPicturePath(), "p1.png");
  EXPECT_EQ(s->getLocalZOrder(), 1);  // discrete properties always step

  timeline->gotoFrameAndPause(5);
  EXPECT_EQ(s->getOpacity(), 128);  // 127.5 rounds up
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(s->getPicturePath(), "p2.png");
  EXPECT_EQ(s->getContentSize(), Size(20, 20));
  EXPECT_EQ(s->getLocalZOrder(), 7);
  EXPECT_TRUE(StrictMode::misses().empty());
}

// The frame shown after n engine frames (n = 1: the frame in which play was called).
TEST_F(TimelineTest, PlayShowsTheStartFrameThenAdvancesByFrameRateTimesInterval) {
  struct RateCase {
    int frameRate;
    std::vector<int> shown;  // after 1, 2, 3, ... engine frames; "walk" is 10..20
  };
  // An engine frame lasts 1/30 of a second here, so a rate of 60 moves two timeline frames at a
  // time and 90 moves three. At 24 the fractions add up and the shown frame is rounded down: 10,
  // 10.8, 11.6, 12.4 appear as 10, 10, 11, 12. At 90, the step from 19 to 22 is cut to the end
  // frame 20.
  const RateCase cases[] = {
      {60, {10, 12, 14, 16, 18, 20, 20, 20}},
      {30, {10, 11, 12, 13}},
      {24, {10, 10, 11, 12, 13, 14}},  // 0.8 of a frame per engine frame
      {90, {10, 13, 16, 19, 20}},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.frameRate);
    // The loop reuses one file name, so the document with the previous frame rate must be
    // forgotten.
    SceneDocuments::clearCache();
    writeFile("rate.csb", document(R"({"children": [{"name": "a"}]})",
                                   R"({"frameRate": )" + std::to_string(c.frameRate) +
                                       R"(, "animations": {"walk": [10, 20]}})"));
    Node* tree = addTree("rate.csb");
    Timeline* timeline = runTimeline(tree, "rate.csb");
    timeline->play("walk", false);
    // The start frame is set by play itself. The first engine frame afterwards shows it again
    // without advancing.
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    for (std::size_t n = 0; n < c.shown.size(); ++n) {
      runFrames(1);
      EXPECT_EQ(timeline->getCurrentFrame(), c.shown[n]) << "after " << n + 1 << " frames";
    }
  }
}

TEST_F(TimelineTest, PlayOnceEndsOnTheLastFrameAndStaysOnTheNode) {
  Node* girl = addTree("girl.csb");
  Node* body = childNamed(girl, "body");
  Timeline* timeline = runTimeline(girl, "girl.csb");
  timeline->play("walk", false);
  EXPECT_TRUE(timeline->isPlaying());
  // The pose is applied by play too, before any engine frame has run: frame 10 is the body's key
  // at (100, 0).
  EXPECT_EQ(body->getPosition(), Vec2(100, 0));
  runFrames(3);  // frames 10, 12, 14
  // Frame 14 is 0.4 of the way from (100, 0) to (200, 50), so (140, 20).
  EXPECT_EQ(body->getPosition(), Vec2(140, 20));
  runFrames(3);  // 16, 18, 20: the end frame, inclusive
  EXPECT_EQ(timeline->getCurrentFrame(), 20);
  EXPECT_EQ(body->getPosition(), Vec2(200, 50));
  EXPECT_FALSE(timeline->isPlaying());
  runFrames(5);
  EXPECT_EQ(timeline->getCurrentFrame(), 20);
  // Ending does not remove the action from the node, which is what allows the same timeline to be
  // played again below.
  EXPECT_EQ(girl->getNumberOfRunningActions(), 1u);

  timeline->resume();  // an ended play-once does not restart
  EXPECT_FALSE(timeline->isPlaying());
  timeline->play("walk", false);  // but plays again
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_EQ(body->getPosition(), Vec2(100, 0));
  runFrames(2);
  EXPECT_EQ(timeline->getCurrentFrame(), 12);
}

TEST_F(TimelineTest, LoopingWrapsFromTheEndBackToTheAnimationsFirstFrame) {
  const struct {
    const char* animation;
    std::vector<int> shown;  // after each of 13 engine frames
    Vec2 body;               // where the body is after them
  } cases[] = {
      {"loop", {0, 2, 4, 6, 8, 0, 2, 4, 6, 8, 0, 2, 4}, Vec2(40, 0)},                 // 0..10
      {"walk", {10, 12, 14, 16, 18, 10, 12, 14, 16, 18, 10, 12, 14}, Vec2(140, 20)},  // 10..20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animation);
    Node* girl = addTree("girl.csb");
    Node* body = childNamed(girl, "body");
    Timeline* timeline = runTimeline(girl, "girl.csb");
    timeline->play(c.animation, true);
    std::vector<int> shown;
    // Ten frames at two per engine frame make a round of five. The thirteenth shows an offset of
    // 12 * 2 = 24, which wraps to 4: frame 4 of "loop" with the body at (40, 0), and frame 14 of
    // "walk" at (140, 20).
    for (int n = 0; n < 13; ++n) {
      runFrames(1);
      shown.push_back(timeline->getCurrentFrame());
    }
    // The end frame and the start frame are the same instant of a loop.
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(body->getPosition(), c.body);
  }
}

TEST_F(TimelineTest, PlayCalledDuringAFrameShowsTheStartInThatFrame) {
  // Once from a scheduled callback (before the timelines update) and once from an action on a
  // node that updates after the timeline's node.
  Node* girl = addTree("girl.csb");
  Timeline* timeline = runTimeline(girl, "girl.csb");
  Node* later = Node::create();
  scene_->addChild(later);

  // Here play comes before the timeline's own update in the same engine frame. That update must
  // not advance at once, or frame 10 would never be seen.
  girl->scheduleOnce([timeline](float) { timeline->play("walk", false); }, 0, "play");
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 10);
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 12);

  // This time the timeline has already updated when play is called, so it jumps back to 10 late in
  // the frame. The next frame must advance to 12, not spend another frame on the start.
  later->runAction(CallFunc::create([timeline] { timeline->play("walk", false); }));
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 10);
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 12);
}

TEST_F(TimelineTest, GotoFrameAndPauseSetsEveryTrackAndHolds) {
  Node* girl = addTree("girl.csb");
  Timeline* timeline = runTimeline(girl, "girl.csb");
  timeline->play("loop", true);
  runFrames(2);
  // Frame 35 lies outside "loop", yet the tracks are not limited to the animation that was
  // playing. The body holds its last key, the arm is halfway to 90, and the face reaches its
  // second picture exactly on its key.
  timeline->gotoFrameAndPause(35);
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_EQ(timeline->getCurrentFrame(), 35);
  EXPECT_EQ(childNamed(girl, "body")->getPosition(), Vec2(200, 50));
  EXPECT_FLOAT_EQ(childNamed(girl, "arm")->getRotation(), 45);
  EXPECT_EQ(static_cast<Sprite*>(childNamed(girl, "face"))->getPicturePath(), "p2.png");
  runFrames(5);
  timeline->resume();  // nothing to resume after a go-to
  runFrames(2);
  EXPECT_EQ(timeline->getCurrentFrame(), 35);
  EXPECT_FLOAT_EQ(childNamed(girl, "arm")->getRotation(), 45);

  timeline->gotoFrameAndPause(500);  // clamped to the length
  EXPECT_EQ(timeline->getCurrentFrame(), 40);
  timeline->gotoFrameAndPause(-3);
  EXPECT_EQ(timeline->getCurrentFrame(), 0);
}

TEST_F(TimelineTest, PauseResumeAndStopHaltWhereTheyAre) {
  Node* girl = addTree("girl.csb");
  // Removing all actions below drops the node's hold on the timeline, and the Ref keeps it
  // readable for the last checks.
  const Ref<Timeline> timeline = runTimeline(girl, "girl.csb");  // outlives its removal
  timeline->play("wave", true);                                  // 30..40
  // Shows frames 30, 32 and 34.
  runFrames(3);
  timeline->pause();
  runFrames(4);
  EXPECT_EQ(timeline->getCurrentFrame(), 34);
  EXPECT_FALSE(timeline->isPlaying());
  timeline->resume();
  runFrames(2);  // the frame of the resume shows 34 again
  EXPECT_EQ(timeline->getCurrentFrame(), 36);
  timeline->stop();
  runFrames(3);
  EXPECT_EQ(timeline->getCurrentFrame(), 36);
  // Frame 36 is 0.6 of the way from 30 to 40, so 0.6 * 90 = 54.
  EXPECT_FLOAT_EQ(childNamed(girl, "arm")->getRotation(), 54);
  EXPECT_EQ(girl->getNumberOfRunningActions(), 1u);
  // A stopped timeline can be resumed just like a paused one: the first frame shows 36 again, the
  // second 38. Contrast this with a go-to or a finished play-once, after which resume does
  // nothing.
  timeline->resume();
  runFrames(2);
  EXPECT_EQ(timeline->getCurrentFrame(), 38);

  girl->stopAllActions();
  EXPECT_EQ(girl->getNumberOfRunningActions(), 0u);
  runFrames(3);
  EXPECT_EQ(timeline->getCurrentFrame(), 38);
}

TEST_F(TimelineTest, TwoTimelinesFromOneFileEachWriteOnlyTheTracksOfTheirAnimation) {
  Node* girl = addTree("girl.csb");
  Node* body = childNamed(girl, "body");
  Node* arm = childNamed(girl, "arm");
  Timeline* breathing = runTimeline(girl, "girl.csb");
  Timeline* reaction = runTimeline(girl, "girl.csb");
  // Going to a frame writes all the tracks, so both timelines do it before either plays. Done
  // later, it would overwrite a pose the other one had set.
  breathing->gotoFrameAndPause(0);
  reaction->gotoFrameAndPause(0);
  breathing->play("loop", true);  // body only
  reaction->play("wave", false);  // arm only
  // Each timeline has advanced three times, six frames in all: "loop" is at 6 with the body at x =
  // 60, "wave" at 36 with the arm at 54. The arm would lose its angle if the body's timeline also
  // wrote the arm's value for frame 6.
  runFrames(4);
  EXPECT_EQ(body->getPosition(), Vec2(60, 0));
  EXPECT_FLOAT_EQ(arm->getRotation(), 54);
  runFrames(10);
  EXPECT_FALSE(reaction->isPlaying());
  EXPECT_TRUE(breathing->isPlaying());
  EXPECT_FLOAT_EQ(arm->getRotation(), 90);
  EXPECT_EQ(girl->getNumberOfRunningActions(), 2u);
}

TEST_F(TimelineTest, TimelinesOfDifferentFilesShareANode) {
  // The tree part is empty because this document is used only for its timeline. Its target is
  // looked up by name under the node it runs on, here the girl from the other file.
  writeFile("legs.csb", document("{}", R"({"animations": {"kick": [0, 4]}, "tracks": [
      {"target": "body", "property": "scale", "keys": [[0, 1], [4, 2]]}]})"));
  Node* girl = addTree("girl.csb");
  Node* body = childNamed(girl, "body");
  Timeline* walk = runTimeline(girl, "girl.csb");
  Timeline* kick = runTimeline(girl, "legs.csb");
  walk->play("walk", false);
  kick->play("kick", false);
  // Walk reaches frame 14 and kick reaches frame 4, its last key. One writes the body's position
  // and the other its scale, so neither disturbs the other.
  runFrames(3);
  EXPECT_EQ(body->getPosition(), Vec2(140, 20));
  EXPECT_FLOAT_EQ(body->getScale(), 2);
}

TEST_F(TimelineTest, ATrackLeavesAValueAloneWhileItDoesNotChange) {
  // The body track's keys end at frame 4 inside the animation; after that the game may move the
  // body and the timeline does not pull it back.
  writeFile("hold.csb", document(R"({"children": [{"name": "body"}]})", R"({
      "animations": {"all": [0, 20]},
      "tracks": [{"target": "body", "property": "position", "keys": [[0, [0, 0]], [4, [40, 0]]]}]})"));
  Node* tree = addTree("hold.csb");
  Timeline* timeline = runTimeline(tree, "hold.csb");
  timeline->play("all", true);
  // Shows frames 0, 2, 4 and 6, which takes the track past its last key and into the stretch where
  // its value no longer changes.
  runFrames(4);
  Node* body = childNamed(tree, "body");
  EXPECT_EQ(body->getPosition(), Vec2(40, 0));
  body->setPosition(5, 5);
  runFrames(3);
  EXPECT_EQ(body->getPosition(), Vec2(5, 5));
  // The first three frames after the move were 8, 10 and 12. These eight pass 14, 16 and 18, wrap
  // to 0 and end at 8, so the changing stretch from 0 to 4 is played again and overwrites the
  // moved position.
  runFrames(8);  // wrapped round: the track moves again
  EXPECT_NE(body->getPosition(), Vec2(5, 5));
}

TEST_F(TimelineTest, TargetDotOrEmptyIsTheTimelinesOwnNode) {
  writeFile("self.csb", document("{}", R"({"tracks": [
      {"target": ".", "property": "rotation", "keys": [[0, 0], [10, 100]]},
      {"property": "opacity", "keys": [[0, 255], [10, 55]]}]})"));
  Node* node = addTree("self.csb");
  Timeline* timeline = runTimeline(node, "self.csb");
  // Halfway, rotation is 50 and opacity is 255 - 100 = 155. The second track leaves its target
  // out, which has to mean the same as a dot.
  timeline->gotoFrameAndPause(5);
  EXPECT_FLOAT_EQ(node->getRotation(), 50);
  EXPECT_EQ(node->getOpacity(), 155);
}

TEST_F(TimelineTest, PlayBeforeRunningTakesEffectWhenBound) {
  Node* girl = addTree("girl.csb");
  Timeline* timeline = SceneDocuments::createTimeline("girl.csb");
  timeline->play("walk", false);
  girl->runAction(timeline);
  // Checked before any engine frame runs: binding to the node applies the start pose that play
  // could not yet write, having no node to look up targets on.
  EXPECT_EQ(childNamed(girl, "body")->getPosition(), Vec2(100, 0));
  runFrames(2);
  EXPECT_EQ(timeline->getCurrentFrame(), 12);
}

TEST_F(TimelineTest, MissingTargetsAreOneChildMissEachAtStart) {
  writeFile("ghost.csb", document("{}", R"({"animations": {"a": [0, 10]}, "tracks": [
      {"target": "ghost", "property": "position", "keys": [[0, [0, 0]], [10, [1, 1]]]},
      {"target": "ghost", "property": "rotation", "keys": [[0, 0], [10, 1]]},
      {"target": "x/y", "property": "z", "keys": [[0, 1]]}]})"));
  Node* node = addTree("ghost.csb");
  Timeline* timeline = runTimeline(node, "ghost.csb");
  // Two tracks name "ghost" but it is reported once, and a nested target is reported by its full
  // path. Taking the misses also clears them, so the last check sees only new ones.
  EXPECT_EQ(takeMisses(MissKind::Child), (std::vector<std::string>{"ghost", "x/y"}));
  timeline->play("a", true);
  // Twelve frames go past the end of the animation and wrap, showing that neither playing nor
  // looping looks up the missing targets again.
  runFrames(12);
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(TimelineTest, PictureTrackOnAPlainNodeIsIgnored) {
  writeFile("pic.csb", document(R"({"children": [{"name": "plain"}]})", R"({"tracks": [
      {"target": "plain", "property": "picture", "keys": [[0, "p1.png"]]}]})"));
  Node* node = addTree("pic.csb");
  // A node that is not a sprite has no picture to set, so the track is skipped without recording a
  // miss.
  runTimeline(node, "pic.csb")->gotoFrameAndPause(0);
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(TimelineTest, UnknownAnimationIsAnAnimationMissAndChangesNothing) {
  Node* girl = addTree("girl.csb");
  Timeline* timeline = runTimeline(girl, "girl.csb");
  EXPECT_TRUE(timeline->hasAnimation("walk"));
  // Animation names are matched with regard to case.
  EXPECT_FALSE(timeline->hasAnimation("Walk"));
  timeline->play("walk", true);
  runFrames(3);
  // The failed request records the name and leaves the current animation alone. "walk" remains at
  // frame 14 and goes on to 16, neither halted nor restarted.
  timeline->play("dance9", false);
  EXPECT_EQ(takeMisses(MissKind::Animation), std::vector<std::string>{"dance9"});
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_EQ(timeline->getCurrentFrame(), 14);
  runFrames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 16);
}

}  // namespace
}  // namespace engine
