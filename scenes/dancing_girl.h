// DancingGirl: a dancer with two timelines from her file run on her: the first breathes from the
// start, the second plays her moves. The two girls of the main menu and the station map
// ("Girl1", "Girl2" with "MainGirl1.csb", "MainGirl2.csb": "MainAni", "dance1" ... "dance4") and
// the dance stage's three dancers.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/document/timeline.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

struct DancingGirl {
  engine::Node* node = nullptr;  // a child of the screen's scene node
  engine::Ref<engine::Timeline> breathing;
  engine::Ref<engine::Timeline> moves;
};

// Finds the girl below the scene node (a missing one is logged and replaced by an empty node),
// runs both timelines on her paused at frame 0 and starts "Breathing" looping on the first.
DancingGirl loadDancingGirl(engine::Node* sceneNode, const std::string& name,
                            const std::string& girlFile);

// Forever: wait 1 s, "dance2"; 3 s, "dance1"; 2.5 s, "dance3"; 4 s, "dance4"; 2 s. Run it on the
// screen's layer, which outlives the timeline's use.
engine::Action* danceRoutine(engine::Timeline* moves);
