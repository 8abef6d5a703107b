/*
 * Drives a menu with synthetic touches sent straight through the event dispatcher, and checks when
 * its item fires, which image it shows and which touches it leaves to others. The fixture builds a
 * running scene with one item whose callback raises a counter, and a second listener behind the
 * menu raises another counter for each touch that gets past it. Most tests send a press, perhaps
 * some moves, and a release, then compare the two counters. The dispatcher is shared, so a press
 * has to be followed by its release or cancel before the next gesture begins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "widget_fixture.h"

namespace engine {
namespace {

// A menu at (0, 0) holding one 40 x 40 item centred on (100, 100), inside a layer, with a
// catch-all listener below it that counts the touches the menu lets through.
class MenuTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    writePicture("item.png", 40, 40);
    writePicture("item-pressed.png", 40, 40);
    scene_ = runScene();
    layer_ = Layer::create();
    scene_->addChild(layer_);
    // The callback must be handed the item itself as sender. item_ is read when the callback runs,
    // by which time the assignment on this line is done.
    item_ = MenuItemImage::create("item.png", "item-pressed.png", [this](Object* sender) {
      EXPECT_EQ(sender, item_);
      ++fired_;
    });
    item_->setPosition(100, 100);
    menu_ = Menu::createWithItem(item_);
    menu_->setPosition(0, 0);
    layer_->addChild(menu_);

    auto* below = EventListenerTouchOneByOne::create();
    // Returning false declines the touch, so this listener hears just the press and a full tap
    // adds one, not two.
    below->onTouchBegan = [this](Touch*, Event*) {
      ++reachedBelow_;
      return false;
    };
    // Fixed priority 1 places it after the menu's listener, so it is reached only if the menu does
    // not swallow the touch.
    EventDispatcher::instance().addEventListenerWithFixedPriority(below, 1);
  }

  static void touch(TouchPhase phase, Vec2 point) {
    EventDispatcher::instance().dispatchTouch(phase, point);
  }
  static void tap(Vec2 point) {
    touch(TouchPhase::Began, point);
    touch(TouchPhase::Ended, point);
  }

  Scene* scene_ = nullptr;
  Layer* layer_ = nullptr;
  MenuItemImage* item_ = nullptr;
  Menu* menu_ = nullptr;
  int fired_ = 0;
  int reachedBelow_ = 0;
};

// The item covers 80 to 120 on both axes, so (120, 80) is its very corner and still counts as
// inside. What decides is where the touch began and where it ended: leaving and coming back fires,
// but sliding in from outside does not, because the menu never took that touch.
TEST_F(MenuTest, FiresOnlyWhenATouchThatBeganOnTheItemEndsOnIt) {
  struct Gesture {
    const char* name;
    Vec2 down;
    std::vector<Vec2> moves;
    Vec2 up;
    int fired;
  };
  const Gesture gestures[] = {
      {"tap inside", {100, 100}, {}, {100, 100}, 1},
      {"tap on the edge", {120, 80}, {}, {120, 80}, 1},
      {"drag within the item", {90, 90}, {{110, 110}}, {115, 115}, 1},
      {"released outside", {100, 100}, {}, {200, 100}, 0},
      {"out and back in", {100, 100}, {{300, 300}, {100, 100}}, {100, 100}, 1},
      {"out and released outside", {100, 100}, {{300, 300}}, {300, 300}, 0},
      {"began outside, ended inside", {200, 200}, {{100, 100}}, {100, 100}, 0},
  };
  for (const Gesture& g : gestures) {
    fired_ = 0;
    touch(TouchPhase::Began, g.down);
    for (Vec2 p : g.moves) touch(TouchPhase::Moved, p);
    touch(TouchPhase::Ended, g.up);
    EXPECT_EQ(fired_, g.fired) << g.name;
    // The item must be unselected after every gesture, also when it did not fire, or the pressed
    // state would leak into the next one.
    EXPECT_FALSE(item_->isSelected()) << g.name;
  }
}

TEST_F(MenuTest, CancelledTouchDoesNotFire) {
  touch(TouchPhase::Began, {100, 100});
  touch(TouchPhase::Cancelled, {100, 100});
  EXPECT_EQ(fired_, 0);
  EXPECT_FALSE(item_->isSelected());
}

// Exactly one of the two images is visible at each step. The swap follows the finger during the
// touch, not just at the press and the release.
TEST_F(MenuTest, ShowsTheSelectedImageWhilePressedOnTheItem) {
  touch(TouchPhase::Began, {100, 100});
  EXPECT_TRUE(item_->getSelectedImage()->isVisible());
  EXPECT_FALSE(item_->getNormalImage()->isVisible());
  touch(TouchPhase::Moved, {300, 300});
  EXPECT_FALSE(item_->getSelectedImage()->isVisible());
  EXPECT_TRUE(item_->getNormalImage()->isVisible());
  touch(TouchPhase::Moved, {100, 100});
  EXPECT_TRUE(item_->getSelectedImage()->isVisible());
  touch(TouchPhase::Ended, {100, 100});
  EXPECT_TRUE(item_->getNormalImage()->isVisible());
  EXPECT_FALSE(item_->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, TakesAndSwallowsOnlyTouchesOnAnItem) {
  tap({100, 100});
  EXPECT_EQ(reachedBelow_, 0);
  tap({400, 400});
  EXPECT_EQ(reachedBelow_, 1);
}

// Each case is switched off, tapped, switched back on and tapped again. The second tap proves that
// the setting alone blocked the first one, and it leaves the item working for the next case.
TEST_F(MenuTest, IgnoresTouchesWhileDisabledHiddenOrScaledToZero) {
  struct Case {
    const char* name;
    std::function<void(bool off)> set;
  };
  const Case cases[] = {
      {"item disabled", [&](bool off) { item_->setEnabled(!off); }},
      {"menu disabled", [&](bool off) { menu_->setEnabled(!off); }},
      {"item hidden", [&](bool off) { item_->setVisible(!off); }},
      {"menu hidden", [&](bool off) { menu_->setVisible(!off); }},
      {"ancestor hidden", [&](bool off) { layer_->setVisible(!off); }},
      // Its box is then the one point at its centre, where the tap lands.
      {"item scaled to 0", [&](bool off) { item_->setScale(off ? 0 : 1); }},
  };
  for (const Case& c : cases) {
    fired_ = reachedBelow_ = 0;
    c.set(true);
    tap({100, 100});
    EXPECT_EQ(fired_, 0) << c.name;
    EXPECT_EQ(reachedBelow_, 1) << c.name << ": the touch should pass through";
    c.set(false);
    tap({100, 100});
    EXPECT_EQ(fired_, 1) << c.name << ": back on";
  }
}

// The menu has already taken the touch when the change comes, so the state has to be looked at
// again on release. All three settings are restored whichever one was changed, so every round
// starts the same.
TEST_F(MenuTest, DisablingOrHidingDuringATouchCancelsTheRelease) {
  const std::function<void()> changes[] = {[&] { menu_->setEnabled(false); },
                                           [&] { item_->setEnabled(false); },
                                           [&] { layer_->setVisible(false); }};
  for (const auto& change : changes) {
    fired_ = 0;
    touch(TouchPhase::Began, {100, 100});
    change();
    touch(TouchPhase::Ended, {100, 100});
    EXPECT_EQ(fired_, 0);
    menu_->setEnabled(true);
    item_->setEnabled(true);
    layer_->setVisible(true);
  }
}

TEST_F(MenuTest, HitTestsInTheMenusSpace) {
  menu_->setPosition(200, 100);
  layer_->setScale(2);  // layer pivots on its centre (480, 320)
  // Item centre in the layer: (300, 200); in the world: 480 + (300 - 480) * 2, 320 + (200 - 320)
  // * 2.
  const Vec2 centre{120, 80};
  // Half of the 80-unit box is 40, so an offset of 38 hits and one of 42 misses. At item scale 0.5
  // the half becomes 20, and 18 hits while 22 misses.
  tap(centre + Vec2{38, 38});  // the item is 80 x 80 on screen
  EXPECT_EQ(fired_, 1);
  tap(centre + Vec2{42, 0});
  EXPECT_EQ(fired_, 1);
  item_->setScale(0.5f);
  tap(centre + Vec2{18, 18});
  EXPECT_EQ(fired_, 2);
  tap(centre + Vec2{22, 0});
  EXPECT_EQ(fired_, 2);
}

// The second item covers x from 90 to 130 and the first from 80 to 120, so x = 105 lies in both.
// The one added later is on top and takes the touch alone.
TEST_F(MenuTest, TopMostItemWins) {
  int second = 0;
  MenuItemImage* over = MenuItemImage::create("item.png", "item.png", [&](Object*) { ++second; });
  over->setPosition(110, 100);
  menu_->addChild(over);
  tap({105, 100});
  EXPECT_EQ(second, 1);
  EXPECT_EQ(fired_, 0);
}

TEST_F(MenuTest, StartsCentredOnTheScreenAndIgnoresItsAnchor) {
  Menu* menu = Menu::create({});
  EXPECT_EQ(menu->getPosition(), Vec2(480, 320));
  EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
}

// The menu's own listener goes with the rest, so the tap reaches nobody even though the menu is
// still in the scene.
TEST_F(MenuTest, ForgetsItsTouchesOnceEveryListenerIsRemoved) {
  EventDispatcher::instance().removeAllEventListeners();
  tap({100, 100});
  EXPECT_EQ(fired_, 0);
}

TEST_F(MenuTest, NewImagesReplaceTheOldOnes) {
  writePicture("other.png", 60, 30);
  Sprite* normal = Sprite::create("other.png");
  item_->setNormalImage(normal);
  item_->setSelectedImage(Sprite::create("other.png"));
  EXPECT_EQ(item_->getNormalImage(), normal);
  // One child for each image: the replaced sprites must have been removed, not just hidden.
  EXPECT_EQ(item_->getChildrenCount(), 2u);
  EXPECT_EQ(item_->getContentSize(), Size(60, 30));
  // The new box spans x from 70 to 130, so 129 hits; the old one ended at 120 and would have
  // missed.
  tap({100 + 29, 100});  // the new 60-wide box
  EXPECT_EQ(fired_, 1);
}

// Sharing one sprite is the case where the image swap could go wrong. Hiding the normal image on a
// press must not hide the selected one, and replacing one role must not detach a sprite that still
// has the other. It leaves the item only when neither role uses it.
TEST_F(MenuTest, OneSpriteCanBeBothNormalAndSelected) {
  writePicture("off.png", 40, 40);
  Sprite* off = Sprite::create("off.png");
  item_->setNormalImage(off);
  item_->setSelectedImage(off);
  EXPECT_EQ(item_->getChildrenCount(), 1u);
  touch(TouchPhase::Began, {100, 100});
  EXPECT_TRUE(off->isVisible());
  touch(TouchPhase::Ended, {100, 100});
  EXPECT_TRUE(off->isVisible());
  EXPECT_EQ(fired_, 1);
  item_->setNormalImage(Sprite::create("item.png"));
  EXPECT_EQ(off->getParent(), item_);  // still the selected image
  item_->setSelectedImage(Sprite::create("item.png"));
  EXPECT_EQ(off->getParent(), nullptr);
}

}  // namespace
}  // namespace engine
