// One frame of update for a scene full of nodes, each running an eased sequence forever: the
// cost of the scheduler and action machinery per frame (no renderer).
#include <benchmark/benchmark.h>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/motion_actions.h"
#include "engine/action/scheduler.h"
#include "engine/core/release_pool.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A running scene of `count` nodes, each looping wait / move / scale under a sine ease.
Scene* populatedScene(int count) {
  Director::instance().reset();
  Scene* scene = Scene::create();
  for (int i = 0; i < count; ++i) {
    Node* node = Node::create();
    node->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
    scene->addChild(node);
    node->runAction(RepeatForever::create(EaseAction::create(
        EaseKind::SineInOut,
        Sequence::create({DelayTime::create(0.1 * (i % 7)), MoveBy::create(0.5, {20, 10}),
                          ScaleTo::create(0.4, 1.3), MoveBy::create(0.5, {-20, -10}),
                          ScaleTo::create(0.4, 1.0)}))));
  }
  Director::instance().runWithScene(scene);
  ReleasePool::instance().drain();
  return scene;
}

void BM_SchedulerUpdate(benchmark::State& state) {
  populatedScene(static_cast<int>(state.range(0)));
  const float dt = static_cast<float>(Director::instance().getAnimationInterval());
  for (auto _ : state) Scheduler::instance().update(dt);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Director::instance().reset();
}
BENCHMARK(BM_SchedulerUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DirectorFrame(benchmark::State& state) {
  populatedScene(static_cast<int>(state.range(0)));
  for (auto _ : state) Director::instance().mainLoop();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Director::instance().reset();
}
BENCHMARK(BM_DirectorFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
