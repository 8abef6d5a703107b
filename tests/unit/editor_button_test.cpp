/*
 * Sends synthetic touches through the event dispatcher and checks what one button reports, which
 * picture it shows and whether a touch goes on to a listener below it. The fixture builds a fresh
 * scene for each test, with a callback that appends each reported event to events_, so a test
 * dispatches phases and compares the list. The pictures must be on disk before the button is
 * created from them. Both events_ and reachedBelow_ keep growing until a test clears them, so
 * tests that run several gestures reset them between rounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/editor_button.h"
#include "engine/scene/texture_cache.h"
#include "widget_fixture.h"

namespace engine {
namespace {

using Type = EditorButton::TouchEventType;

// A 60 x 40 button centred on (200, 100) inside a parent node, with a catch-all listener below
// it that counts the touches the button lets through.
class EditorButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    writePicture("normal.png", 60, 40);
    writePicture("pressed.png", 60, 40);
    writePicture("disabled.png", 60, 40);
    scene_ = runScene();
    parent_ = Node::create();
    scene_->addChild(parent_);
    button_ = EditorButton::create("normal.png", "pressed.png", "disabled.png");
    button_->setPosition(200, 100);
    button_->addTouchEventListener([this](Object* sender, Type type) {
      EXPECT_EQ(sender, button_);
      events_.push_back(type);
    });
    parent_->addChild(button_);

    auto* below = EventListenerTouchOneByOne::create();
    // Returning false declines the touch, so its later phases are not delivered here and the
    // counter rises once per touch, not once per phase.
    below->onTouchBegan = [this](Touch*, Event*) {
      ++reachedBelow_;
      return false;
    };
    EventDispatcher::instance().addEventListenerWithFixedPriority(below, 1);
  }

  static void touch(TouchPhase phase, Vec2 point) {
    EventDispatcher::instance().dispatchTouch(phase, point);
  }
  static Texture* picture(const char* path) { return TextureCache::instance().addImage(path); }

  Scene* scene_ = nullptr;
  Node* parent_ = nullptr;
  EditorButton* button_ = nullptr;
  std::vector<Type> events_;
  int reachedBelow_ = 0;
};

TEST_F(EditorButtonTest, ReportsEveryPhaseOfATouch) {
  struct Gesture {
    const char* name;
    std::vector<Vec2> moves;
    Vec2 up;
    TouchPhase end;
    std::vector<Type> events;
  };
  // In "out and back" the finger returns without a move, so the release point alone must turn the
  // result into Ended. In "cancelled" the point is inside, yet the phase decides and the result is
  // Canceled.
  const Gesture gestures[] = {
      {"tap", {}, {200, 100}, TouchPhase::Ended, {Type::Began, Type::Ended}},
      {"drag inside",
       {{210, 110}, {220, 90}},
       {220, 90},
       TouchPhase::Ended,
       {Type::Began, Type::Moved, Type::Moved, Type::Ended}},
      {"released outside",
       {{400, 400}},
       {400, 400},
       TouchPhase::Ended,
       {Type::Began, Type::Moved, Type::Canceled}},
      {"out and back",
       {{400, 400}},
       {200, 100},
       TouchPhase::Ended,
       {Type::Began, Type::Moved, Type::Ended}},
      {"cancelled", {}, {200, 100}, TouchPhase::Cancelled, {Type::Began, Type::Canceled}},
  };
  for (const Gesture& g : gestures) {
    events_.clear();
    touch(TouchPhase::Began, {200, 100});
    for (Vec2 p : g.moves) touch(TouchPhase::Moved, p);
    touch(g.end, g.up);
    EXPECT_EQ(events_, g.events) << g.name;
    EXPECT_FALSE(button_->isHighlighted()) << g.name;
  }
}

TEST_F(EditorButtonTest, TakesAndSwallowsOnlyTouchesThatBeginInside) {
  touch(TouchPhase::Began, {229, 119});  // the corner of the box
  touch(TouchPhase::Ended, {229, 119});
  EXPECT_EQ(reachedBelow_, 0);
  // The box reaches from 170 to 230 in x, so 232 misses it. Moving inside afterwards must not
  // claim the touch: ownership is settled when it begins.
  touch(TouchPhase::Began, {232, 100});
  touch(TouchPhase::Moved, {200, 100});
  touch(TouchPhase::Ended, {200, 100});
  EXPECT_EQ(reachedBelow_, 1);
  EXPECT_EQ(events_, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(EditorButtonTest, ShowsThePictureOfItsState) {
  EXPECT_EQ(button_->getTexture(), picture("normal.png"));
  touch(TouchPhase::Began, {200, 100});
  EXPECT_EQ(button_->getTexture(), picture("pressed.png"));
  // The touch is still held here; the pressed picture depends on the finger being over the button,
  // not just on the touch being owned.
  touch(TouchPhase::Moved, {400, 400});
  EXPECT_EQ(button_->getTexture(), picture("normal.png"));
  touch(TouchPhase::Ended, {400, 400});
  button_->setEnabled(false);
  EXPECT_EQ(button_->getTexture(), picture("disabled.png"));
  button_->setEnabled(true);
  EXPECT_EQ(button_->getTexture(), picture("normal.png"));
}

TEST_F(EditorButtonTest, WithoutPressedOrDisabledPicturesShowsTheNormalOne) {
  EditorButton* plain = EditorButton::create("normal.png");
  plain->setEnabled(false);
  EXPECT_EQ(plain->getTexture(), picture("normal.png"));
  EXPECT_EQ(plain->getContentSize(), Size(60, 40));
}

TEST_F(EditorButtonTest, IgnoresTouchesWhileDisabledHiddenOrScaledToZero) {
  const std::function<void(bool off)> switches[] = {
      [&](bool off) { button_->setEnabled(!off); },
      [&](bool off) { button_->setVisible(!off); },
      [&](bool off) { parent_->setVisible(!off); },
      // Its box is then the one point at its centre, where the touch lands.
      [&](bool off) { button_->setScale(off ? 0 : 1); },
  };
  for (const auto& set : switches) {
    events_.clear();
    reachedBelow_ = 0;
    set(true);
    touch(TouchPhase::Began, {200, 100});
    touch(TouchPhase::Ended, {200, 100});
    EXPECT_TRUE(events_.empty());
    // An ignored touch must also not be swallowed, so the listener below has to see it.
    EXPECT_EQ(reachedBelow_, 1);
    set(false);
  }
}

TEST_F(EditorButtonTest, ReleaseAfterBeingDisabledIsCanceled) {
  touch(TouchPhase::Began, {200, 100});
  // The button already owns the touch, so its listener still gets a closing event, but a release
  // inside the box no longer counts as a press.
  button_->setEnabled(false);
  touch(TouchPhase::Ended, {200, 100});
  EXPECT_EQ(events_, (std::vector<Type>{Type::Began, Type::Canceled}));
}

TEST_F(EditorButtonTest, HitTestsByTheBoundingBoxInTheParentsSpace) {
  parent_->setPosition(100, 50);
  parent_->setScale(2);  // the button's centre goes to (500, 250), its box to 120 x 80
  // With x = 100 + 2 * 200 = 500 and y = 50 + 2 * 100 = 250, the box spans 440 to 560 by 210 to
  // 290, and this point lies two units inside its corner. The untransformed centre used below is
  // now outside.
  touch(TouchPhase::Began, {558, 288});
  touch(TouchPhase::Ended, {558, 288});
  EXPECT_EQ(events_, (std::vector<Type>{Type::Began, Type::Ended}));
  events_.clear();
  touch(TouchPhase::Began, {200, 100});
  touch(TouchPhase::Ended, {200, 100});
  EXPECT_TRUE(events_.empty());
}

TEST_F(EditorButtonTest, CallbackMayRemoveTheButton) {
  // The removal happens inside the button's own report, so the dispatch must survive losing the
  // node midway and then take an Ended for it.
  button_->addTouchEventListener([this](Object*, Type) { button_->removeFromParent(); });
  touch(TouchPhase::Began, {200, 100});
  touch(TouchPhase::Ended, {200, 100});
  EXPECT_EQ(parent_->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine
