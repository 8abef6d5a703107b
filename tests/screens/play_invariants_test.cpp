// The play invariants on a small screen of their own: a listener outside an open exit dialog
// that takes a touch, or answers it, breaks the dialog rule, one that is only offered it does
// not, and nothing counts while the dialog is closed; shut touches become a dead end only once
// nothing that ends on its own is left, and not while a dialog is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "hosts/headless/play_invariants.h"
#include "scenes/exit_menu.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

class PlayInvariantsTest : public HeadlessTest {
 protected:
  // The watch ends before the host it watches.
  void TearDown() override {
    invariants_.reset();
    HeadlessTest::TearDown();
  }
  // A plain layer, with the stations' exit menu over it when asked.
  HeadlessHost& openScreen(bool withExitMenu) {
    HeadlessHost& game = startHost(SceneApplication::factory([this, withExitMenu] {
      layer_ = Layer::create();
      if (withExitMenu) layer_->addChild(exitMenu::createExitMenu(nullptr, layer_), 100);
      Scene* scene = Scene::create();
      scene->addChild(layer_);
      return scene;
    }));
    invariants_.emplace(game);
    return game;
  }
  // A listener heard before every scene-graph one, so the exit menu cannot keep it out.
  void listenOutside(bool takes, bool plays) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [takes, plays](Touch*, Event*) {
      if (plays) AudioEngine::shared().playEffect("sounds/selection.mp3", false, 1, 0, 1);
      return takes;
    };
    EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
  }
  std::vector<std::string> violations() { return invariants_->takeViolations(); }
  static void shutTouches() { SettingsStore::shared().setBool(keys::kTouchState, false); }

  Layer* layer_ = nullptr;
  std::optional<PlayInvariants> invariants_;
};

TEST_F(PlayInvariantsTest, ATouchUnderAnOpenDialogMayOnlyBeOfferedOutsideIt) {
  struct Case {
    bool takes, plays;
    const char* how;  // empty: no violation
  };
  for (const Case& c :
       {Case{true, false, "taken"}, Case{false, true, "answered"}, Case{false, false, ""}}) {
    SCOPED_TRACE(c.how);
    HeadlessHost& game = openScreen(true);
    listenOutside(c.takes, c.plays);
    game.advanceSeconds(3.5);
    game.tap({100, 100});
    EXPECT_EQ(violations(), std::vector<std::string>{}) << "no dialog is open";
    game.pressBack();
    game.advanceSeconds(0.6);
    game.tap({100, 100});
    const std::vector<std::string> found = violations();
    if (*c.how == '\0') {
      EXPECT_EQ(found, std::vector<std::string>{});
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_TRUE(
          found[0].starts_with("invariant touch-under-dialog: a touch at (100, 100) "
                               "with the exit dialog open was " +
                               std::string(c.how)))
          << found[0];
      EXPECT_TRUE(found[0].ends_with(", screen Layer)")) << found[0];
    }
    invariants_.reset();
    host().stop();
  }
}

TEST_F(PlayInvariantsTest, ShutTouchesAreADeadEndOnlyWithNothingLeftToCome) {
  struct Case {
    const char* what;
    Action* (*work)();
    int framesBeforeTheDeadEnd;
  };
  const Case cases[] = {
      {"nothing", [] { return static_cast<Action*>(nullptr); }, 30},
      // The wait ends in frame 60, the first of the 30.
      {"a wait of 2 s", [] { return static_cast<Action*>(DelayTime::create(2)); }, 60 + 29},
      {"a forever loop",
       [] { return static_cast<Action*>(RepeatForever::create(MoveBy::create(0.5f, Vec2(0, 5)))); },
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost& game = openScreen(false);
    if (Action* work = c.work()) layer_->runAction(work);
    shutTouches();
    game.advanceFrames(c.framesBeforeTheDeadEnd - 1);
    EXPECT_EQ(violations(), std::vector<std::string>{});
    game.advanceFrames(1);
    const std::vector<std::string> found = violations();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].starts_with("invariant dead-end: ")) << found[0];
    game.advanceSeconds(2);
    EXPECT_EQ(violations(), std::vector<std::string>{}) << "reported once";
    invariants_.reset();
    host().stop();
  }
}

TEST_F(PlayInvariantsTest, AnOpenDialogIsNoDeadEnd) {
  HeadlessHost& game = openScreen(true);
  game.advanceSeconds(3.5);
  game.pressBack();
  game.advanceSeconds(3);
  EXPECT_FALSE(SettingsStore::shared().getBool(keys::kTouchState, true));
  EXPECT_EQ(violations(), std::vector<std::string>{}) << "the dialog answers, and the back key";
}

}  // namespace
