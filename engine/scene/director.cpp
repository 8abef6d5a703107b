/*
 * Runs the game frame by frame and carries it from scene to scene. Once a scene is running, a new
 * one goes from pending_ into transition_ and becomes running_ halfway through the fade. mainLoop
 * feeds the fade the set frame interval, not measured time, so a fade lasts the same number of
 * frames on any machine. After end() the loop does nothing until reset().
 */
#include "engine/scene/director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/scheduler.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/release_pool.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"

namespace engine {

Director& Director::instance() {
  static Director director;
  return director;
}

// The director's scene outlives the frame loop's other singletons unless they are made first:
// statics are destroyed in reverse order of construction.
Director::Director() {
  Scheduler::instance();
  EventDispatcher::instance();
  ReleasePool::instance();
  MainThreadQueue::instance();
}

Size Director::getVisibleSize() const {
  return view_ ? view_->getVisibleSize() : Size(960, 640);
}

void Director::runWithScene(Scene* scene) {
  assert(scene && "runWithScene with a null scene");
  if (running_) running_->onExit();
  running_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, double fadeSeconds) {
  assert(scene && "replaceScene with a null scene");
  if (!scene) return;
  if (!running_) {
    runWithScene(scene);
    return;
  }
  // There is one waiting place: of several scenes asked for during a transition, the last one
  // replaces those before it, along with its fade time.
  pending_ = scene;
  pendingFade_ = fadeSeconds;
  if (!transition_.active) startPendingTransition();
}

void Director::startPendingTransition() {
  transition_ = Transition{.active = true,
                           .duration = pendingFade_,
                           .incoming = pending_,
                           .startsNextFrame = Scheduler::instance().inActionPass()};
  pending_.reset();
  running_->pauseRecursive();
  // With no fade, this single call both swaps the scenes and finishes the entrance, as half and
  // duration are both reached at 0. The change is then complete before replaceScene returns, even
  // during the action pass.
  if (transition_.duration <= 0) advanceTransition(0);
}

void Director::advanceTransition(double dt) {
  transition_.elapsed += dt;
  const double half = transition_.duration / 2;
  // The small allowance absorbs rounding in the summed intervals. With a fade of 1 second at 1/30
  // a frame, the swap belongs to the 15th step even if the sum falls a hair short of 0.5.
  if (!transition_.swapped && transition_.elapsed + 1e-9 >= half) {
    transition_.swapped = true;
    // The local reference holds the outgoing scene after running_ lets go of it, until the new
    // scene has entered.
    Ref<Scene> outgoing = running_;
    outgoing->onExit();
    outgoing->cleanup();
    running_ = transition_.incoming;
    running_->onEnter();
  }
  if (transition_.swapped && transition_.elapsed + 1e-9 >= transition_.duration) {
    Ref<Scene> entered = transition_.incoming;
    // Cleared before the callback, so a scene that calls replaceScene as its entrance finishes
    // starts that change at once. The reference in entered keeps the scene through its own
    // callback.
    transition_ = Transition{};
    entered->onEnterTransitionDidFinish();
    if (pending_) startPendingTransition();
  }
}

uint8_t Director::getFadeOpacity() const {
  if (!transition_.active || transition_.duration <= 0) return 0;
  const double half = transition_.duration / 2;
  // Rises to 1 at the swap and falls again after it. With a duration of 1, both 0.25 and 0.75
  // elapsed give 0.5, which rounds to an opacity of 128.
  double amount = transition_.swapped ? (transition_.duration - transition_.elapsed) / half
                                      : transition_.elapsed / half;
  amount = std::clamp(amount, 0.0, 1.0);
  return static_cast<uint8_t>(std::lround(amount * 255));
}

void Director::end() {
  if (ended_) return;
  // Set first, so an end() called from the scene's own exit returns at once. running_ stays set;
  // reset() lets it go later.
  ended_ = true;
  if (running_) {
    running_->onExit();
    running_->cleanup();
  }
}

void Director::addPostDrawTask(std::function<void()> task) {
  postDraw_.push_back(std::move(task));
}

void Director::buildDrawList(DrawList& list) const {
  list.clear();
  if (running_) running_->visit(list, AffineTransform::identity(), 255);
  list.finish();
}

void Director::mainLoop() {
  if (ended_) return;
  // Read before the queue, input and scheduler run, as each may start a transition. Comparing it
  // with the state after them tells whether the change was asked for in this frame.
  const bool changingAtStart = transition_.active;
  MainThreadQueue::instance().drain();
  // The flag is read after the drain, so a transition started by a queued task already drops this
  // frame's input.
  EventDispatcher::instance().dispatchQueued(transition_.active);
  const float dt = static_cast<float>(interval_);
  Scheduler::instance().update(dt);
  // Skips one advance for a change asked for by an action. One started from input earlier in the
  // frame is advanced in this same frame.
  if (transition_.startsNextFrame) {
    transition_.startsNextFrame = false;
  } else if (transition_.active) {
    advanceTransition(interval_);
  }
  ++frames_;
  elapsed_ += interval_;

  const bool wanted = frameRequested_ || !postDraw_.empty();
  if (renderer_ && (renderer_->rendersEveryFrame() || wanted)) {
    buildDrawList(drawList_);
    renderer_->render(drawList_, getFadeOpacity());
  }
  frameRequested_ = false;
  // The tasks are moved out before they run: one that adds another task puts it in the next
  // frame's list and does not disturb this loop. The frame request is cleared before them for the
  // same reason, so a request made by a task counts for the next frame.
  auto tasks = std::move(postDraw_);
  postDraw_.clear();
  postDrawTasksRun_ += tasks.size();
  for (auto& task : tasks) task();
  // The pictures of a screen being built go up while the fade hides the change, so the frame
  // that first shows them uploads nothing; not in the frame that asked for the change, which has
  // built the screen already.
  const bool builtAScreen = transition_.active && !changingAtStart;
  if (renderer_ && renderer_->rendersEveryFrame() && !builtAScreen)
    TextureCache::instance().uploadAhead(*renderer_);
  ReleasePool::instance().drain();
  // A screen replaced in this frame has gone: what no screen shows need not stay over budget.
  TextureCache::instance().trimKept();
}

// The view, the renderer, the frame interval, the stats switch and the count of post-draw tasks
// run keep their values.
void Director::reset() {
  if (running_ && running_->isRunning()) {  // end() may have let it exit already
    running_->onExit();
    running_->cleanup();
  }
  running_.reset();
  pending_.reset();
  transition_ = Transition{};
  ended_ = false;
  animating_ = true;
  frames_ = 0;
  elapsed_ = 0;
  frameRequested_ = false;
  postDraw_.clear();
  drawList_.clear();
  ReleasePool::instance().drain();
}

}  // namespace engine
