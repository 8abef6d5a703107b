// The meal station, played through the headless host as a child would: nothing live while the
// cards are shown, the items only in their turn, the finger (not the item's picture) reaching
// the mouth, an item let go elsewhere, each meal's own moments for the eating sound and the
// release of the touch lock, and home and next in the station's states.
#include <algorithm>
#include <string>

#include "engine/platform/settings_store.h"
#include "engine/scene/scene.h"
#include "screens/station_fixture.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr int kEating = 7;
constexpr double kFirstHint = 14.1;        // the intro's 3 s and the first meal's 11 s
constexpr double kItemSeconds = 6.4;       // from a drop to the next item's hint
constexpr double kNextMealSeconds = 20.4;  // from a meal's last drop to the next meal's hint
constexpr const char* kSmile = "Eating/Girl/mouthSmile.png";
constexpr const char* kOpen = "Eating/Girl/mouthOpen.png";

std::string item(int meal, int n) {
  return "@EatingitemBg" + std::to_string(meal + 1) + "/item" + std::to_string(n);
}

// Where next (and the popup's next) lead: the gym.
constexpr const char* kAfterTheMeal = "GamePlaySceneGym";

class EatingTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    openStation(kEating);
  }

  bool eatingSoundSince(std::size_t from) const {
    const std::vector<std::string> sounds = soundsSince(from);
    return std::any_of(sounds.begin(), sounds.end(),
                       [](const std::string& s) { return startsWith(s, "sounds/eatingExp/"); });
  }

  // Her lips open within a few frames of a drop.
  void expectMouthOpen() {
    host().advanceSeconds(0.1);
    EXPECT_EQ(picture("@mouth"), kOpen);
  }
  // From the start to the first item's hint, with the interstitial closed.
  void waitForFirstHint() {
    host().advanceSeconds(kFirstHint);
    host().closeInterstitial();
  }
  // Drags the item to her mouth: down on it, one move into the mouth zone, up.
  void feed(int meal, int n) {
    host().touchDown(at(item(meal, n)));
    host().touchMove(at("@dummyitem"));
    host().touchUp();
  }
  // Feeds every item before item `item` of meal `meal`, waiting for each hint; that item is then
  // live.
  void playToMeal(int meal, int item = 0) {
    waitForFirstHint();
    for (int m = 0; m <= meal; ++m) {
      for (int n = 0; n < 3 && (m < meal || n < item); ++n) {
        feed(m, n);
        host().advanceSeconds(n < 2 ? kItemSeconds : kNextMealSeconds);
      }
    }
  }
};

TEST_F(EatingTest, NothingIsLiveWhileTheCardsAreShownThenOnlyTheHintedItem) {
  host().advanceSeconds(13.6);  // the tray is in, the first hint has not started
  host().closeInterstitial();
  const Vec2 rest = node(item(0, 0))->getPosition();
  std::size_t from = mark();
  host().touchDown(at(item(0, 0)));
  host().touchMove(at("@dummyitem"));
  host().touchUp();
  EXPECT_EQ(played("sounds/selection.mp3", from), 0);
  EXPECT_EQ(node(item(0, 0))->getPosition(), rest) << "the item did not follow the finger";
  EXPECT_EQ(picture("@mouth"), kSmile);

  host().advanceSeconds(kFirstHint - 13.6);
  from = mark();
  host().tap(at(item(0, 1)));
  EXPECT_EQ(played("sounds/selection.mp3", from), 0) << "the second item waits for its turn";
  feed(0, 0);
  EXPECT_EQ(played("sounds/selection.mp3", from), 1);
  expectMouthOpen();
}

TEST_F(EatingTest, TheFingerMustReachTheMouthNotJustTheItemsPicture) {
  waitForFirstHint();
  Node* zone = node("@dummyitem");
  const Rect box = zone->getBoundingBox();
  const Vec2 beside{box.maxX() + 40, box.midY()};  // the picture overlaps the zone
  host().touchDown(at(item(0, 0)));
  host().touchMove(beside);
  EXPECT_EQ(node(item(0, 0))->getPosition(), beside);
  EXPECT_EQ(picture("@mouth"), kSmile);

  const Vec2 inside{box.maxX() - 5, box.midY()};
  host().touchMove(inside);
  host().touchMove(beside);
  host().touchUp();
  expectMouthOpen();
  EXPECT_EQ(node(item(0, 0))->getPosition(), inside) << "an eaten item stays where it was";
  host().advanceSeconds(0.8);
  EXPECT_EQ(node(item(0, 0))->getOpacity(), 0) << "the meal's timeline eats it";
}

TEST_F(EatingTest, AnItemLetGoElsewhereGlidesBackAndTouchesWaitHalfASecond) {
  waitForFirstHint();
  const Vec2 rest = node(item(0, 0))->getPosition();
  host().touchDown(at(item(0, 0)));
  EXPECT_FALSE(node("@EatingitemBg1/hand")->isVisible()) << "no hint while it is carried";
  host().touchMove({500, 200});
  host().touchUp();
  host().advanceSeconds(0.15);
  EXPECT_NE(node(item(0, 0))->getPosition(), rest) << "it glides, it does not jump";
  host().advanceSeconds(0.2);
  EXPECT_EQ(node(item(0, 0))->getPosition(), rest);

  std::size_t from = mark();
  host().tap(at(item(0, 0)));
  EXPECT_EQ(played("sounds/selection.mp3", from), 0) << "refused for half a second";
  host().advanceSeconds(0.2);
  EXPECT_TRUE(node("@EatingitemBg1/hand")->isVisible()) << "its hint has started again";
  from = mark();
  feed(0, 0);
  EXPECT_EQ(played("sounds/selection.mp3", from), 1);
  expectMouthOpen();
}

// After a drop the girl chews (1 s), breathes again (4.3333 s) and the next item is hinted
// (6.3333 s); each meal adds its eating sound and opens touches again at one of the last two.
// After a meal's last item the third moment is the one the next meal's presentation starts at.
struct MealCase {
  int meal;
  int item;
  bool soundWhenBreathing;
  bool touchWhenBreathing;
};

class EatingMealTest : public EatingTest, public ::testing::WithParamInterface<MealCase> {};

TEST_P(EatingMealTest, TheEatingSoundAndTheReleaseComeAtTheMealsOwnMoment) {
  const MealCase& c = GetParam();
  playToMeal(c.meal, c.item);
  const std::size_t from = mark();
  feed(c.meal, c.item);
  host().advanceSeconds(1.1);
  EXPECT_EQ(played("sounds/girleatingsound.mp3", from), 1);
  EXPECT_FALSE(eatingSoundSince(from));

  host().advanceSeconds(4.5 - 1.1);
  EXPECT_EQ(eatingSoundSince(from), c.soundWhenBreathing);
  host().tap(at("@home"));
  host().advanceSeconds(0.6);
  if (c.touchWhenBreathing) {
    EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
    return;
  }
  EXPECT_EQ(runningLayer(), "GamePlaySceneEating") << "touches are still locked";
  host().advanceSeconds(6.4 - 5.1);
  EXPECT_TRUE(eatingSoundSince(from));
  host().tap(at("@home"));
  host().advanceSeconds(0.6);
  EXPECT_EQ(runningLayer(), "GamePlaySceneSelection");
}

INSTANTIATE_TEST_SUITE_P(Meals, EatingMealTest,
                         ::testing::Values(MealCase{0, 0, false, false},
                                           MealCase{1, 0, true, false}, MealCase{2, 0, true, true},
                                           MealCase{0, 2, false, false},
                                           MealCase{1, 2, true, false}),
                         [](const ::testing::TestParamInfo<MealCase>& info) {
                           return "Meal" + std::to_string(info.param.meal) + "Item" +
                                  std::to_string(info.param.item);
                         });

// The station finishes while the exit dialog is open: the reward popup comes up under it, and
// a tap inside the dialog's panel, where the popup's replay lies, does nothing until the dialog
// has closed.
TEST_F(EatingTest, ThePopupBuiltUnderTheExitDialogWaitsForItToClose) {
  playToMeal(2, 2);
  feed(2, 2);
  host().pressBack();
  host().advanceSeconds(5.5 + 1.6);  // the popup and its buttons are in
  ASSERT_NE(node("@levelUpMenu"), nullptr);
  EXPECT_FALSE(SettingsStore::shared().getBool(keys::kTouchState, true));
  host().tap(at("@levelUpMenu/replay"));
  host().advanceSeconds(1);
  ASSERT_EQ(runningLayer(), "GamePlaySceneEating");
  ASSERT_NE(node("@levelUpMenu"), nullptr) << "the popup is still up";
  host().pressBack();
  host().advanceSeconds(0.6);
  host().tap(at("@levelUpMenu/replay"));
  host().advanceSeconds(1);
  EXPECT_EQ(runningLayer(), "GamePlaySceneEating");
  EXPECT_EQ(node("@levelUpMenu"), nullptr) << "replayed: a fresh station";
}

TEST_F(EatingTest, TheDrinkOpensTheRewardPopupAndItsNextLeadsOn) {
  playToMeal(2, 2);
  std::size_t from = mark();
  feed(2, 2);
  EXPECT_EQ(played("sounds/drink.mp3", from), 1);
  EXPECT_EQ(played("sounds/girleatingsound.mp3", from), 0) << "a drink is not chewed";
  host().advanceSeconds(5.2);
  EXPECT_EQ(node("@levelUpMenu"), nullptr) << "the popup comes 5.3333 s after the drop";
  host().advanceSeconds(0.2);
  ASSERT_NE(node("@levelUpMenu"), nullptr);
  EXPECT_TRUE(eatingSoundSince(from));
  EXPECT_FALSE(node("@home")->isVisible());
  EXPECT_FALSE(node("@next")->isVisible());
  host().advanceSeconds(1.5);
  host().tap(at("@next_btn"));
  host().advanceSeconds(1);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1), kEating);
  EXPECT_EQ(runningLayer(), kAfterTheMeal);
}

// Home and next: home leaves for the map at any time it is heard, writing 7 and stopping the
// station's script; next leaves for the gym without writing; neither is heard while touches are
// locked after a drop or refused after a let-go.
struct LeaveCase {
  const char* state;
  double seconds;  // from the start, or from the drop or let-go
  int action;      // 0: nothing, 1: drop item 0, 2: let it go elsewhere
  bool heard;
  bool home;
};

class EatingLeaveTest : public EatingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(EatingLeaveTest, HomeAndNextLeaveWhenTouchesAreHeard) {
  const LeaveCase& c = GetParam();
  if (c.action == 0) {
    host().advanceSeconds(c.seconds);
    host().closeInterstitial();
  } else {
    waitForFirstHint();
    host().touchDown(at(item(0, 0)));
    host().touchMove(c.action == 1 ? at("@dummyitem") : Vec2{500, 200});
    host().touchUp();
    host().advanceSeconds(c.seconds);
  }
  Node* layer = Director::instance().getRunningScene()->getChildren().front();
  const int pointer = SettingsStore::shared().getInt(keys::kHandPointerPosition, -1);
  host().tap(at(c.home ? "@home" : "@next"));
  if (c.heard && c.home) {
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the rest of the script is cancelled";
  }
  host().advanceSeconds(1);
  const std::string expected = !c.heard ? "GamePlaySceneEating"
                               : c.home ? "GamePlaySceneSelection"
                                        : kAfterTheMeal;
  EXPECT_EQ(runningLayer(), expected);
  EXPECT_EQ(SettingsStore::shared().getInt(keys::kHandPointerPosition, -1),
            c.heard && c.home ? kEating : pointer);
}

INSTANTIATE_TEST_SUITE_P(States, EatingLeaveTest,
                         ::testing::Values(LeaveCase{"Cards", 5, 0, true, true},
                                           LeaveCase{"Cards", 5, 0, true, false},
                                           LeaveCase{"ItemLive", kFirstHint, 0, true, true},
                                           LeaveCase{"ItemLive", kFirstHint, 0, true, false},
                                           LeaveCase{"Chewing", 2, 1, false, true},
                                           LeaveCase{"Chewing", 2, 1, false, false},
                                           LeaveCase{"JustLetGo", 0.2, 2, false, true},
                                           LeaveCase{"LetGoAndRefusalOver", 0.6, 2, true, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                           return std::string(info.param.state) +
                                  (info.param.home ? "Home" : "Next");
                         });

}  // namespace
