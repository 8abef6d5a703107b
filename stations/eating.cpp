#include "stations/eating.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document/scene_documents.h"
#include "engine/scene/particle_system.h"
#include "scenes/sound_paths.h"
#include "stations/station_nodes.h"
#include "stations/touch_tools.h"

using namespace engine;

namespace {

// The button row's particle systems, in its order. The first flier is also the touch trail.
constexpr std::size_t kBurst = 0;
constexpr std::size_t kTrail = 1;
constexpr std::size_t kSecondFlier = 2;

constexpr const char* kStartSound = "sounds/eatingstart.mp3";
constexpr const char* kChewingSound = "sounds/girleatingsound.mp3";
constexpr const char* kDrinkSound = "sounds/drink.mp3";
constexpr const char* kEatingSoundPrefix = "sounds/eatingExp/";
constexpr int kEatingSounds = 3;

constexpr double kIntroWait = 3;
constexpr double kGlideSeconds = 0.3;
// Longer than the 0.3 s glide, so a missed item is back at its rest place before the next touch is
// taken.
constexpr double kRefuseAfterLetGo = 0.5;
constexpr int kMouthClosedFrame = 30;  // the girl timeline's frame before she opens her lips
constexpr int kDrinkMeal = 2;
constexpr int kDrinkItem = 2;

// The two calls after the chewing starts at which a meal adds its eating sound and lets the
// player touch again: 4.3333 s after the drop (she breathes again) or 6.3333 s (the next item).
enum class Call { Second, Third };

struct MealTiming {
  double calendarTicked;  // from the calendar's tick to its leaving
  double menuGone;        // from the menu's leaving to the items coming in
  double itemsComing;     // from the items coming in to the first hint
  Call eatingSound;
  Call release;
};
// Indexed by meal. The three waits of a row add up to 5 s and the fixed waits in presentMeal to 6
// s, so each meal's first item is offered 11 s after its presentation starts. In the middle row
// the sound comes with the second call but the touch is released with the third.
constexpr std::array<MealTiming, GamePlaySceneEating::kMeals> kMealTimings{{
    {2.0, 1.5, 1.5, Call::Third, Call::Third},
    {1.5, 1.5, 2.0, Call::Second, Call::Third},
    {1.5, 2.0, 1.5, Call::Second, Call::Second},
}};

// The decorative paths of the two fliers: home, the points they fly through, their rest.
const Vec2 kFirstFlierHome{1004, 231};
const std::vector<Vec2> kFirstFlierPath{{649, 539}, {378, 218}, {47, 479}, {-64, 359}};
constexpr double kFirstFlierRest = 10;
const Vec2 kSecondFlierHome{-49.01f, 261.58f};
const std::vector<Vec2> kSecondFlierPath{
    {415.79f, 547}, {729.4f, 245.55f}, {912.24f, 519.82f}, {1084.74f, 523.27f}};
constexpr double kSecondFlierRest = 8;

}  // namespace

const StationRecord kEatingRecord{
    .number = 7,
    .createScene = &GamePlaySceneEating::createScene,
    .sceneFile = "Eating.csb",
    .girlFile = "EatingGirl.csb",
    .girlTimelines = 2,  // the girl timeline, and a second one never played
    .buttons = ButtonRow{.home = {60, 582},
                         .next = {400, 582},
                         .sound = {150, 582},
                         .particles = {{"particles/endScene.plist", {480, 320}, 5},
                                       {"particles/moveParticle.plist", {480, 320}, 6},
                                       {"particles/moveParticle.plist", {480, 320}, 6}}},
    .exitMenuZ = 100,
    .homePointer = 7,
    .next = 8,
    .trail = kTrail,
};

bool GamePlaySceneEating::init(PhysicsWorld* world) {
  // The order matters: loadScene provides the node that the lookups search, loadGirl the timeline
  // that the items' steps play, and findMeals the nodes and timelines that addItems puts into the
  // rows.
  if (!initFrame(world)) return false;
  touchLocked_ = false;
  loadScene();
  mouthZone_ = childOrStandIn(sceneNode(), "dummyitem");
  backTimeline_ =
      SceneDocuments::runTimelinePaused(childOrStandIn(sceneNode(), "BackBg"), "EatingBack.csb");
  loadGirl();
  calendarTimeline_ = SceneDocuments::runTimelinePaused(childOrStandIn(sceneNode(), "CalendarBg"),
                                                        "EatingCalendarMenu.csb");
  menuTimeline_ =
      SceneDocuments::runTimelinePaused(childOrStandIn(sceneNode(), "MenuBg"), "EatingMenu.csb");
  findMeals();
  LoadButton();
  addItems();  // the rows name the particle systems LoadButton builds
  return true;
}

// Panels and their documents are numbered from 1, items from 0: meals_[0] uses EatingitemBg1 and
// Eatingitem1.csb, and its first item is item0.
void GamePlaySceneEating::findMeals() {
  for (int m = 0; m < kMeals; ++m) {
    Meal& meal = meals_[m];
    meal.panel = childOrStandIn(sceneNode(), numbered("EatingitemBg", m + 1));
    meal.timeline =
        SceneDocuments::runTimelinePaused(meal.panel, numbered("Eatingitem", m + 1, ".csb"));
    for (int n = 0; n < kItemsPerMeal; ++n) {
      meal.items[n] = childOrStandIn(meal.panel, numbered("item", n));
    }
  }
}

void GamePlaySceneEating::addItems() {
  // The touch tests go item by item, and within an item meal by meal. The rows' numbers are
  // known before they are added, since a row's steps arm the rows after it.
  for (int n = 0; n < kItemsPerMeal; ++n) {
    // With three meals, item 2 of meal 1 is row 2 * 3 + 1 = 7. The loops below must nest the same
    // way, or a step would arm the wrong item.
    for (int m = 0; m < kMeals; ++m) meals_[m].tools[n] = n * kMeals + m;
  }
  for (int n = 0; n < kItemsPerMeal; ++n) {
    for (int m = 0; m < kMeals; ++m) {
      [[maybe_unused]] const int tool = board_.add(itemRow(m, n));
      assert(tool == meals_[m].tools[n] && "the board numbers its rows in the order added");
    }
  }
}

ToolRow GamePlaySceneEating::itemRow(int meal, int item) {
  // Borrowed from meals_, which has to keep the timeline alive as long as the row's callbacks and
  // steps can run.
  Timeline* timeline = meals_[meal].timeline.get();
  // The drink closes the last meal and needs its own ending. Through afterFood it would reach
  // nextItem, which would ask for meal 3, and that has no timings.
  const bool drink = meal == kDrinkMeal && item == kDrinkItem;
  return {
      .node = meals_[meal].items[item],
      .gesture = Gesture::Drag,
      // The finger decides, not the item's picture: it must be inside the mouth zone.
      .meets = Meets::FingerPoint,
      .targets = {mouthZone_},
      .letGo = GoBack::Glide,
      .glideSeconds = kGlideSeconds,
      .refuseSeconds = kRefuseAfterLetGo,
      .onTouch =
          [this, timeline, item] {
            playEffect(sounds::kSelection);
            // Ends the looping hint before the drag; afterLetGo starts it again when the item is
            // dropped outside the mouth.
            timeline->stop();
            timeline->play(numbered("itemEmpty", item), false);
          },
      .afterLetGo = Steps().play(timeline, numbered("itemAni", item), true),
      .onDone = [this, meal, item] { eat(meal, item); },
      .done = drink ? afterDrink() : afterFood(meal, item),
  };
}

void GamePlaySceneEating::eat(int meal, int item) {
  // The steps of afterFood or afterDrink must clear this again, or no later touch would be
  // accepted.
  touchLocked_ = true;
  Timeline* girl = girlTimeline(0);
  // The breathing loop can be at any frame when the food arrives, so she is put back to the closed
  // mouth before her lips open.
  girl->stop();
  girl->gotoFrameAndPause(kMouthClosedFrame);
  girl->play("Openlip", false);
  meals_[meal].timeline->play(numbered("ItemEat", item), false);
}

void GamePlaySceneEating::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  // The waits make 3 + 11 = 14 s before the first item can be dragged. The fliers do not wait for
  // this sequence; they start right after it is launched.
  Steps().wait(kIntroWait).sound(kStartSound).then(presentMeal(0)).runOn(this);
  startDecorativePaths();
}

void GamePlaySceneEating::startDecorativePaths() {
  runSparkleSweep(particle(kSecondFlier), kSecondFlierHome, kSecondFlierPath, kSecondFlierRest);
  runSparkleSweep(particle(kTrail), kFirstFlierHome, kFirstFlierPath, kFirstFlierRest);
}

// Only builds the sequence; the caller runs or chains it. Meal 0 is built on entry, while meals 1
// and 2 are built during init as part of the last item's steps of the meal before.
Steps GamePlaySceneEating::presentMeal(int meal) {
  const MealTiming& timing = kMealTimings[meal];
  Timeline* calendar = calendarTimeline_.get();
  Timeline* menu = menuTimeline_.get();
  return Steps()
      .play(calendar, numbered("MenuCome", meal))
      .wait(1)
      .play(calendar, numbered("MenuTick", meal))
      .wait(timing.calendarTicked)
      .play(calendar, numbered("Menuout", meal))
      .wait(1.5)
      .play(menu, numbered("MenuCome", meal))
      .wait(1.5)
      .play(menu, numbered("MenuTick", meal))
      .wait(2)
      .play(menu, numbered("Menuout", meal))
      .wait(timing.menuGone)
      .play(meals_[meal].timeline.get(), "itemCome")
      .wait(timing.itemsComing)
      .then(showItems(meal));
}

// The positions are read when the steps run, since the sequence is built before itemCome has
// played. Reading them before the hint and the arming keeps a hint's movement or a drag from being
// taken for the rest place.
Steps GamePlaySceneEating::showItems(int meal) {
  // The items' rest places are where the meal's arrival left them.
  return Steps()
      .call(this,
            [meal](GamePlaySceneEating* self) {
              for (int n = 0; n < kItemsPerMeal; ++n) {
                const Meal& m = self->meals_[meal];
                self->board_.row(m.tools[n]).restPosition = m.items[n]->getPosition();
              }
            })
      .play(meals_[meal].timeline.get(), "itemAni0", true)
      .arm(board_, meals_[meal].tools[0]);
}

Steps GamePlaySceneEating::afterFood(int meal, int item) {
  const MealTiming& timing = kMealTimings[meal];
  Steps second = Steps().play(girlTimeline(0), "Breathing", true).burst(particle(kBurst));
  Steps third;
  (timing.eatingSound == Call::Second ? second : third).then(eatingSound());
  (timing.release == Call::Second ? second : third).then(releaseTouch());
  // After them: a meal's last item leads into the next meal's presentation, which must not hold
  // the sound and the release back until its end.
  third.then(nextItem(meal, item));
  return Steps()
      .wait(1)
      .sound(kChewingSound)
      .play(girlTimeline(0), "EatingAnimation")
      .wait(3.3333)
      .then(second)
      .wait(2)
      .then(third);
}

// Touch is released 1.5 + 0.3333 = 1.8333 s after the drop, and the station finishes at 5.3333 s.
// The eating sound has to follow stopEffects, which is there to end the drinking sound.
Steps GamePlaySceneEating::afterDrink() {
  return Steps()
      .sound(kDrinkSound)
      .wait(1.5)
      .stopEffects()
      .wait(0.3333)
      .then(releaseTouch())
      .then(eatingSound())
      .play(girlTimeline(0), "Breathing", true)
      .burst(particle(kBurst))
      .wait(2)
      .play(meals_[kDrinkMeal].timeline.get(), "Removeitem")
      .wait(1.5)
      .call(this, [](GamePlaySceneEating* self) { self->finishStation(); });
}

Steps GamePlaySceneEating::nextItem(int meal, int item) {
  Timeline* timeline = meals_[meal].timeline.get();
  if (item + 1 < kItemsPerMeal) {
    return Steps()
        .play(timeline, numbered("itemAni", item + 1), true)
        .arm(board_, meals_[meal].tools[item + 1]);
  }
  return Steps().play(timeline, "Removeitem").wait(3).then(presentMeal(meal + 1));
}

Steps GamePlaySceneEating::eatingSound() {
  // The number is drawn when the step runs, so it can differ from one item to the next. rand() % 3
  // gives 0 to 2, which selects 0.mp3 to 2.mp3; a larger kEatingSounds needs files to match.
  return Steps().call(this, [](GamePlaySceneEating* self) {
    self->playEffect(numbered(kEatingSoundPrefix, std::rand() % kEatingSounds, ".mp3"));
  });
}

Steps GamePlaySceneEating::releaseTouch() {
  return Steps().call(this, [](GamePlaySceneEating* self) { self->touchLocked_ = false; });
}
