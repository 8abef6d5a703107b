// GamePlaySceneEating: station 7, the meal. Three meals in a row (breakfast, lunch, dinner),
// each shown first on a calendar card and a menu card that come in, get ticked and go out; then
// the meal's three items come in on a tray and the player feeds them to the girl one at a time,
// in order, by dragging each to her mouth. The last item of dinner is a drink; after it the
// reward popup opens. Next leads on to the gym.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

extern const StationRecord kEatingRecord;

class GamePlaySceneEating : public Station<GamePlaySceneEating, kEatingRecord> {
 public:
  static constexpr int kMeals = 3;
  static constexpr int kItemsPerMeal = 3;

  bool init(engine::PhysicsWorld* world) override;
  void onEnterTransitionDidFinish() override;

 private:
  bool refusesTouches() const override { return touchLocked_; }
  struct Meal {
    engine::Node* panel = nullptr;
    engine::Ref<engine::Timeline> timeline;
    std::array<engine::Node*, kItemsPerMeal> items{};
    std::array<int, kItemsPerMeal> tools{};  // the items' rows on the board
  };

  void findMeals();
  void addItems();
  ToolRow itemRow(int meal, int item);

  // The steps of the Part's tables.
  Steps presentMeal(int meal);
  Steps showItems(int meal);
  Steps afterFood(int meal, int item);
  Steps afterDrink();
  Steps nextItem(int meal, int item);
  Steps eatingSound();
  Steps releaseTouch();
  void eat(int meal, int item);
  void startDecorativePaths();

  std::array<Meal, kMeals> meals_{};
  engine::Ref<engine::Timeline> backTimeline_;
  engine::Ref<engine::Timeline> calendarTimeline_;
  engine::Ref<engine::Timeline> menuTimeline_;
  engine::Node* mouthZone_ = nullptr;
  // Set from every drop until its release point; new touches are refused meanwhile.
  bool touchLocked_ = false;
};
