// GamePlaySceneHandSpa: station 4, the hand spa. A manicure (a hand mask rubbed on, a shower, a
// towel that dries the hand, a nail cutter and a nail file used twice each, a colour from a grid
// of six and a brush that paints it on), a pedicure (the old polish rubbed off both toenails,
// the new one painted on) and a steam bath, each tool live only in its own step; then the
// reward popup. Next leads to the make-up station.
#pragma once

#include <array>
#include <initializer_list>

#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

extern const StationRecord kHandSpaRecord;

class GamePlaySceneHandSpa : public Station<GamePlaySceneHandSpa, kHandSpaRecord> {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnterTransitionDidFinish() override;

 private:
  bool refusesTouches() const override { return touchLocked_; }
  void findPanels();
  void addManicureTools();
  void addColourCells();
  void addBrush();
  void addPedicureTools();
  void addSteamer();

  // The shower, the cutter and the file: the tool's own animation, a working sound for a while,
  // then `after`.
  static Steps working(const char* sound, double seconds, const Steps& after);
  // One of the five spa reactions, spoken.
  Steps expression();
  // A burst and an expression.
  Steps reaction();
  Steps lockTouch(bool locked);
  // The rest places of carried tools are where the scene file's entrance put them.
  Steps keepRestPlaces(std::initializer_list<int> tools);
  void chooseColour(int cell);

  engine::Node* manicure_ = nullptr;
  engine::Node* polish_ = nullptr;
  engine::Node* pedicure_ = nullptr;
  std::array<engine::Node*, 3> handItems_{};
  engine::Ref<engine::Timeline> backTimeline_;
  engine::Ref<engine::Timeline> manicureTimeline_;
  engine::Ref<engine::Timeline> polishTimeline_;
  engine::Ref<engine::Timeline> pedicureTimeline_;
  bool touchLocked_ = false;
};
