#include "stations/gentle_answer.h"

#include "engine/action/composite_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/node.h"
#include "stations/guide.h"

using namespace engine;

namespace {

constexpr int kWobbleTag = 0x7201;
constexpr float kWobbleDegrees = 10;
constexpr double kWobbleQuarter = 0.07;

}  // namespace

void answerGently(Node* node) {
  AudioEngine::shared().playEffect(guideSounds::kNotThisOne, false, 1.0f, 0.0f, 1.0f);
  // A wobble under way finishes as it is: a second one on top would double its swing.
  if (!node || node->getActionByTag(kWobbleTag)) return;
  // There and back, twice; relative, so a timeline turning the node meanwhile keeps its say.
  FiniteTimeAction* once =
      Sequence::create({RotateBy::create(kWobbleQuarter, kWobbleDegrees),
                        RotateBy::create(2 * kWobbleQuarter, -2 * kWobbleDegrees),
                        RotateBy::create(kWobbleQuarter, kWobbleDegrees)});
  node->runAction(Repeat::create(once, 2))->setTag(kWobbleTag);
}
