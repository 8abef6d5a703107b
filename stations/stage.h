// GamePlaySceneStage: station 9, the dance stage. The player decorates the stage (four
// categories of five pictures, chosen from a grid beside the category buttons), then composes a
// dance of up to three moves in three slots and watches the two girls and the boy dance it in a
// loop. The replay button goes back to composing once; its second press brings the winner
// banner and the reward popup. The camera takes a photo once a dance has started. A plain scene
// without an exit menu or a loading screen, fitted to the banner as it is built; next leads to
// the cake.
#pragma once

#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/scene.h"
#include "scenes/dancing_girl.h"
#include "stations/station.h"
#include "stations/tool_board.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

extern const StationRecord kStageRecord;

inline constexpr int kStageCategories = 4;
inline constexpr int kStageItemsPerPage = 5;
inline constexpr int kStageMoves = 3;
inline constexpr int kStageSlots = 3;

class GamePlaySceneStage : public Station<GamePlaySceneStage, kStageRecord> {
 public:
  // The world is always null: the stage is a plain scene.
  bool init(engine::PhysicsWorld* world) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;

  // Hides every icon, then shows the five of the current category.
  void gridFun();
  // Takes the grid away; the icons go and touches wait until it has gone.
  void gridFunOut();
  // Puts the picture on the category's decoration node and marks the category done.
  void updateTexture(int category, const std::string& picture, engine::Sprite* icon,
                     engine::Sprite* target, int item);
  // Plays the composed dance on the three dancers, move after move, in a loop.
  void dance();
  // The end of a photo: everything back, the picture flies away.
  void onScreenShot(bool succeeded, const std::string& path);

  // The live control of each phase: while decorating, the open grid's first picture, else the
  // first category not yet decorated, then the stage's tick; while composing, a move not yet
  // placed while a slot is free, then the dance's tick; while dancing, replay once the dance has
  // gone round once (until then the child watches).
  Guide guide() const override;

  int danceCount() const { return danceCount_; }
  bool isBusy() const { return busy_; }
  // The timeline a dancer ("Girl1", "Girl2", "boy" in that order) dances on.
  engine::Timeline* danceTimeline(std::size_t dancer) const;

 protected:
  void takePhoto() override;

 private:
  bool refusesTouches() const override { return busy_; }
  void findPanels();
  void findDancers();
  void buildIcons();
  void addRows();

  void decorationDone();
  void startDance();
  void replay();
  void crownWinners();
  void chooseCategory(int category);
  void placeMove(int move);
  void clearSlot(int slot);
  void pickIcon(int category, int item);

  void playSlotsFrom(int first);
  void stopDancing();
  void busyFor(double seconds);
  std::vector<engine::Node*> photoButtons() const;

  engine::Ref<engine::Timeline> lightTimeline_;  // the scene node's second timeline
  engine::Node* winnerBanner_ = nullptr;

  engine::Node* stagePanel_ = nullptr;  // the decorations
  engine::Ref<engine::Timeline> stagePanelTimeline_;
  std::array<engine::Node*, kStageCategories> categoryButtons_{};
  engine::Node* grid_ = nullptr;
  engine::Node* stageDoneButton_ = nullptr;

  engine::Node* dancePanel_ = nullptr;  // the moves and slots
  engine::Ref<engine::Timeline> dancePanelTimeline_;
  std::array<engine::Node*, kStageMoves> moveButtons_{};
  std::array<engine::Node*, kStageMoves> moveTicks_{};  // shown on a move once it is placed
  std::array<engine::Node*, kStageSlots> slots_{};
  engine::Node* danceDoneButton_ = nullptr;
  engine::Node* replayButton_ = nullptr;

  // "Girl1", "Girl2", "boy": the first dances on the timeline she breathes on, the others on
  // their second.
  std::array<DancingGirl, 3> dancers_;

  std::array<engine::Sprite*, kStageCategories> decorations_{};
  std::array<std::array<engine::Sprite*, kStageItemsPerPage>, kStageCategories> icons_{};

  int currentCategory_ = -1;
  std::array<bool, kStageCategories> categoryDone_{};
  std::array<bool, kStageSlots> slotFilled_{};
  std::array<int, kStageSlots> slotMove_{};
  int danceCount_ = 0;
  int roundsStarted_ = 0;   // of the dance playing now
  bool decorated_ = false;  // the stage's tick has been pressed
  bool busy_ = false;
  bool danceStopped_ = false;
};
