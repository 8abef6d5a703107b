/*
 * Watches a running game through a frame callback and a touch watcher, and collects a line of text
 * for each broken rule. When a touch begins, the open dialog is remembered; each listener offered
 * the touch is then judged by whether it took it or caused a countable effect. Frames are checked
 * for their length and for touches that stay shut with nothing due to open them. The lines wait
 * until takeViolations hands them over.
 */
#include "hosts/headless/play_invariants.h"

#include <cstdio>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "hosts/headless/node_path.h"

namespace {

std::string runningScreen() {
  return mainLayerClassName(engine::Director::instance().getRunningScene());
}

std::string pointText(engine::Vec2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
  return text;
}

std::string listenerText(const engine::EventListenerTouchOneByOne& listener) {
  const engine::Node* node = listener.getBoundNode();
  if (!node) return "a listener of fixed priority " + std::to_string(listener.getFixedPriority());
  std::string text = nodeClassName(node);
  if (!node->getName().empty()) text += " \"" + node->getName() + "\"";
  return text;
}

}  // namespace

PlayInvariants::PlayInvariants(HeadlessHost& host) : host_(host) {
  // The callback and the dispatcher both keep this object's address, so it must not move while it
  // watches, and the host must outlive it.
  host_.watchFrames([this](const HeadlessHost::FrameTime& time) { afterFrame(time); });
  engine::EventDispatcher::instance().setTouchWatcher(this);
}

PlayInvariants::~PlayInvariants() {
  host_.watchFrames({});
  engine::EventDispatcher::instance().setTouchWatcher(nullptr);
}

std::vector<std::string> PlayInvariants::takeViolations() {
  std::vector<std::string> taken;
  // The swap leaves the list empty, so each violation is handed out once.
  taken.swap(violations_);
  return taken;
}

void PlayInvariants::report(const std::string& invariant, const std::string& what) {
  violations_.push_back("invariant " + invariant + ": " + what + " (frame " +
                        std::to_string(engine::Director::instance().getTotalFrames()) +
                        ", screen " + runningScreen() + ")");
}

PlayInvariants::Effects PlayInvariants::effectsNow() const {
  const engine::Director& director = engine::Director::instance();
  // Sizes stand in for contents: one more sound, link or message makes the value differ, as does a
  // scene change or the game's end.
  return {host_.startedSounds().size(), host_.openedUrls().size(), host_.sentBridgeMethods().size(),
          director.isInTransition() || director.isEnded()};
}

// Touches ----------------------------------------------------------------------------------

void PlayInvariants::touchBegins(engine::Vec2 point) {
  // Whatever the dialog's own listener does with the touch, what it was open over is what counts.
  dialogAtTouch_ = openDialog();
  touchPoint_ = point;
}

void PlayInvariants::offering(const engine::EventListenerTouchOneByOne&) {
  // Taken afresh for each listener, so that an effect is charged to the one that caused it and not
  // to those offered the touch later.
  if (dialogAtTouch_) beforeOffer_ = effectsNow();
}

void PlayInvariants::offered(const engine::EventListenerTouchOneByOne& listener, bool taken) {
  if (!dialogAtTouch_ || isPartOf(listener.getBoundNode(), *dialogAtTouch_)) return;
  const bool acted = effectsNow() != beforeOffer_;
  // A listener that declines the touch but starts a sound is still reported, as "answered" instead
  // of "taken".
  if (!taken && !acted) return;
  report("touch-under-dialog", "a touch at " + pointText(touchPoint_) + " with the " +
                                   dialogAtTouch_->name + " open was " +
                                   (taken ? "taken" : "answered") + " by " +
                                   listenerText(listener) + ", which lies outside it");
}

// Frames -----------------------------------------------------------------------------------

void PlayInvariants::afterFrame(const HeadlessHost::FrameTime& time) {
  if (time.milliseconds > kLongestFrameMilliseconds) {
    // The CPU time beside it tells the game's own work from a machine that kept it waiting.
    char took[96];
    std::snprintf(took, sizeof took, "a frame took %.0f ms of wall time (%.0f ms of CPU time)",
                  time.milliseconds, time.cpuMilliseconds);
    report("slow-frame", took);
  }
  const engine::Director& director = engine::Director::instance();
  // A dialog or a reward popup over the screen still answers, whatever the screen under it does.
  const bool deadEnd = !director.isEnded() && gameTouchesShut() && !openDialog() &&
                       !rewardPopupHome() && !gameHasWorkToCome();
  // The frames must be consecutive: one frame with a way on sets the count back to 0.
  shutFrames_ = deadEnd ? shutFrames_ + 1 : 0;
  // Equality, not "at least", reports a lasting dead end once; the count has to fall to 0 and
  // climb again before another report.
  if (shutFrames_ == kDeadEndFrames) {
    report("dead-end", "touches are shut and nothing that could open them is still to come (for " +
                           std::to_string(kDeadEndFrames) + " frames, no dialog open)");
  }
}
