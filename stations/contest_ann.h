// GamePlaySceneContestAnn: station 1, the contest announcement and the start of the story. The
// alarm clock wakes the girl and a phone pop-up tells her of the dance contest; then the player
// gets her ready for the day, one tool live at a time: toothpaste on the brush, the teeth
// brushed clean, the mouth rinsed, a bowl of cereal with milk eaten in three spoonfuls, perfume
// sprayed, and two messages read on the mobile. After the second message the reward popup
// opens. Next leads on to the face spa.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

extern const StationRecord kContestAnnRecord;

class GamePlaySceneContestAnn : public Station<GamePlaySceneContestAnn, kContestAnnRecord> {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnterTransitionDidFinish() override;

 private:
  void findNodes();
  void addTools();

  // The rows, in the order the touch tests go through them.
  ToolRow phoneRow();
  ToolRow pasteRow();
  ToolRow bowlRow();
  ToolRow perfumeRow();
  ToolRow mobileGridRow();
  ToolRow brushRow();
  ToolRow waterRow();
  ToolRow pourRow(int n);
  ToolRow spoonRow(int spoonful);
  ToolRow messageRow(int message);

  Steps reaction() const;
  Steps finish();

  engine::Ref<engine::Timeline> backTimeline_;
  engine::Ref<engine::Timeline> workingTimeline_;
  engine::Ref<engine::Timeline> pasteTimeline_;
  engine::Ref<engine::Timeline> cerealTimeline_;
  engine::Node* mobile_ = nullptr;
  engine::Node* bubble_ = nullptr;
  engine::Node* teethZone_ = nullptr;
  std::array<engine::Node*, 5> buttons_{};
  std::array<engine::Node*, 2> popUps_{};
  engine::Node* perfumeTarget_ = nullptr;
  engine::Node* cerealPanel_ = nullptr;
  std::array<engine::Node*, 2> pasteTools_{};   // the toothbrush, the water
  std::array<engine::Node*, 3> cerealTools_{};  // the cereal, the milk, the spoon
};
