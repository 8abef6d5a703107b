// Splash: the maker's screen between the first-start scene and the main menu. Resets the
// promotion state, asks the promotion downloader for its documents, plays the maker's animated
// logo with a burst and the publisher sound, and about six seconds after it was built moves on
// to the main menu (5 s, then the HTTP client is shut down, then 1 s).
#pragma once

#include "engine/core/object.h"
#include "engine/document/timeline.h"
#include "engine/scene/scene.h"
#include "scenes/load_ad.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

class Splash : public loadAd {
 public:
  static engine::Scene* createScene();
  static Splash* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  // Schedules the main menu; only the first call does anything.
  void loadNextScene();

 private:
  void resetPromotionState();

  engine::Node* logo_ = nullptr;  // a child of this layer
  engine::Ref<engine::Timeline> logoTimeline_;
  engine::ParticleSystem* logoBurst_ = nullptr;  // a child of this layer
  bool leaving_ = false;
};
