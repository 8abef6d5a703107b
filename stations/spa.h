// GamePlaySceneSpa: station 2, the face spa. Eleven steps, one tool live at a time: rub the
// first face mask on, shower it off, dry the face with the towel; the second mask, shower,
// towel; then the ear corner opens: clean the ear with the cotton stick, steam the face, take
// the four pimples away and the two dark circles (two passes of one remover). Each step ends
// with a reaction of the girl and the hint of the next tool; the last opens the reward popup.
// Next leads on to the hair salon.
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "stations/station.h"
#include "stations/tool_board.h"

extern const StationRecord kSpaRecord;

class GamePlaySceneSpa : public Station<GamePlaySceneSpa, kSpaRecord> {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnterTransitionDidFinish() override;

 private:
  void findFaceNodes();
  void findSpaNodes();
  void findEarCornerNodes();
  void addTools();

  ToolRow faceButtonRow(int n);
  ToolRow showerRow(int pass);
  ToolRow towelRow(int pass);
  ToolRow cottonStickRow();
  ToolRow steamerRow();
  ToolRow pimpleRemoverRow();
  ToolRow darkCircleRow(int pass);

  // The shared endings of the steps.
  Steps expression();
  Steps reaction() const;
  Steps openEarCorner();
  Steps finish();
  void playExpression();
  // Touching a tool of the ear corner shows its resting frame before the tool's own animation.
  void playFromEarRest(const char* animation);
  // The girl holds still while a tool works on her face.
  void holdStill();

  engine::Ref<engine::Timeline> backTimeline_;
  engine::Ref<engine::Timeline> earTimeline_;
  engine::Node* faceZone_ = nullptr;
  std::array<engine::Node*, 2> faceButtons_{};
  engine::Node* shower_ = nullptr;
  engine::Node* towel_ = nullptr;
  std::array<engine::Node*, 2> darkCircleZones_{};
  engine::Node* earCorner_ = nullptr;
  std::array<engine::Node*, 3> earTools_{};
  engine::Node* dust_ = nullptr;
  engine::Node* darkCircleRemover_ = nullptr;
  // On the girl's face bone.
  std::array<engine::Node*, 3> faceItems_{};  // the two masks, then the water of the shower
  std::array<engine::Node*, 4> pimples_{};
  std::array<engine::Node*, 2> darkCircles_{};
};
