/*
 * Runs two timelines from the same file on one node, so a looping breath and single moves can play
 * side by side, and builds the endless action that triggers the moves. The routine needs the
 * second timeline that loading returns.
 */
#include "scenes/dancing_girl.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/scene/node.h"

using namespace engine;

DancingGirl loadDancingGirl(Node* sceneNode, const std::string& name, const std::string& girlFile) {
  DancingGirl girl;
  girl.node = childNamed(sceneNode, name);
  if (!girl.node) {
    // Keep the screen's sequences working: they then animate an empty node.
    girl.node = Node::create();
    sceneNode->addChild(girl.node);
  }
  girl.breathing = SceneDocuments::runTimelinePaused(girl.node, girlFile);
  girl.moves = SceneDocuments::runTimelinePaused(girl.node, girlFile);
  girl.breathing->play("Breathing", true);
  return girl;
}

Action* danceRoutine(Timeline* moves) {
  Ref<Timeline> timeline(moves);
  // Each callback holds the timeline by Ref, so it lives as long as the action does. The waits
  // count from the start of a dance, not its end: one round takes 1 + 3 + 2.5 + 4 + 2 = 12.5 s.
  auto dance = [timeline](const char* name) {
    return CallFunc::create([timeline, name] { timeline->play(name, false); });
  };
  return RepeatForever::create(
      Sequence::create({DelayTime::create(1), dance("dance2"), DelayTime::create(3),
                        dance("dance1"), DelayTime::create(2.5), dance("dance3"),
                        DelayTime::create(4), dance("dance4"), DelayTime::create(2)}));
}
