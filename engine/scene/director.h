// Director: the scene manager and the frame loop.
//
// One frame (mainLoop), in order: drain the main-thread queue; dispatch queued input (dropped
// while a transition runs); scheduled callbacks, then actions and timelines; advance a scene
// transition; render (every frame on a window, on demand headless); run post-draw tasks such as
// screen captures; drain the release pool. See docs/frame-loop.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/view.h"

namespace engine {

class Scene;
class Renderer;

class Director {
 public:
  static Director& instance();
  Director();

  // View -----------------------------------------------------------------------------------
  View* getView() const { return view_.get(); }
  void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const { return {}; }
  // The design area in render pixels before stretching (no content scaling: equal to the
  // design size); the stretch to the window is the view's scale factor.
  Size getWinSizeInPixels() const { return getVisibleSize(); }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool shown) { stats_ = shown; }
  bool isDisplayStats() const { return stats_; }

  // Scenes ---------------------------------------------------------------------------------
  // Starts the first scene at once: it enters and its entrance is finished.
  void runWithScene(Scene* scene);
  // Fades the running scene to black over half the duration, swaps, fades the new one in over
  // the other half, then tells it its entrance has finished. The outgoing scene is paused at
  // once. A replace asked for during a transition waits for it to end.
  void replaceScene(Scene* scene, double fadeSeconds);
  Scene* getRunningScene() const { return running_.get(); }
  bool isInTransition() const { return transition_.active; }
  // The scene the transition in progress brings in (null when none).
  Scene* getIncomingScene() const { return transition_.incoming.get(); }
  // Black overlay opacity of the fade in progress (0 when none).
  uint8_t getFadeOpacity() const;
  // Ends the game: the running scene exits and hosts leave their loop.
  void end();
  bool isEnded() const { return ended_; }

  // Frame loop -----------------------------------------------------------------------------
  void mainLoop();
  // Background and foreground: only the frame loop stops and starts.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  uint64_t getTotalFrames() const { return frames_; }
  // Virtual time: frames times the frame interval.
  double getElapsedTime() const { return elapsed_; }

  // Rendering ------------------------------------------------------------------------------
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  // Asks for a rendered frame at the end of this frame even where frames are drawn on demand.
  void requestFrame() { frameRequested_ = true; }
  // Runs once, right after the next frame has been drawn.
  void addPostDrawTask(std::function<void()> task);
  // Post-draw tasks run since the director was made (screen captures, for benchmarks).
  uint64_t postDrawTasksRun() const { return postDrawTasksRun_; }
  bool hasPostDrawTasks() const { return !postDraw_.empty(); }
  // Builds the draw list of the current picture (the visible scene of a transition).
  void buildDrawList(DrawList& list) const;

  // Resets everything (scenes, transition, counters); used between tests.
  void reset();

 private:
  struct Transition {
    bool active = false;
    bool swapped = false;
    double duration = 0;
    double elapsed = 0;
    Ref<Scene> incoming;
    // Asked for during the action pass: like an action run there, its time starts next frame.
    bool startsNextFrame = false;
  };

  void advanceTransition(double dt);
  void startPendingTransition();

  std::unique_ptr<View> view_;
  Ref<Scene> running_;
  Transition transition_;
  Ref<Scene> pending_;
  double pendingFade_ = 0;
  double interval_ = 1.0 / 30;
  bool stats_ = false;
  bool animating_ = true;
  bool ended_ = false;
  uint64_t frames_ = 0;
  double elapsed_ = 0;
  Renderer* renderer_ = nullptr;
  bool frameRequested_ = false;
  std::vector<std::function<void()>> postDraw_;
  uint64_t postDrawTasksRun_ = 0;
  DrawList drawList_;
};

}  // namespace engine
