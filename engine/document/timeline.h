// Timeline: the animation player of a scene document, run as an action on a node
// (node->runAction(timeline)). See docs/timelines.md for exactly which frame shows when.
//
// Its tracks find their nodes by name path below that node when it starts. It plays one named
// animation at a time, once or looping, or holds a frame. It writes only the tracks of the
// animation it plays (and every track when told to go to a frame), and only when a value
// changes, so several timelines can share a node. A timeline never finishes as an action: it
// stays on its node, ready to play again, until the node's actions are stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/document/scene_description.h"

namespace engine {

class Timeline : public Action {
 public:
  // Shares the parsed description; an empty description gives a timeline with no animations.
  static Timeline* create(std::shared_ptr<const TimelineDescription> description);
  explicit Timeline(std::shared_ptr<const TimelineDescription> description);

  // Action: binds the tracks to nodes below the target (a missing one is a Child miss).
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return false; }
  bool isForever() const override { return true; }
  // Halts where it is (also called when the node drops its actions); resume() continues.
  void stop() override;

  // Plays an animation from its first frame; an unknown name is logged (Animation miss) and
  // changes nothing.
  void play(const std::string& name, bool loop);
  // Sets every track to the frame (clamped to 0..length) and holds it.
  void gotoFrameAndPause(int frame);
  void pause();
  // Continues a paused or stopped animation; nothing once play-once has ended or after
  // gotoFrameAndPause.
  void resume();
  bool isPlaying() const { return playing_; }
  // The whole frame shown now.
  int getCurrentFrame() const;
  bool hasAnimation(const std::string& name) const;

  double getFrameRate() const { return description_->frameRate; }
  int getLength() const { return description_->length; }

 private:
  struct Binding {
    WeakRef<Node> node;  // null while the track's target is missing
    bool written = false;
    Vec2 lastValue;
    std::size_t lastKey = 0;
  };

  void bindTracks(Node* root);
  // Writes the current frame to the active tracks; `force` writes even unchanged values.
  void applyFrame(bool force);
  void applyTrack(std::size_t index, bool force);
  // Frame number of the engine frame now running (or about to run); see holdUntil_.
  static uint64_t engineFrame();

  std::shared_ptr<const TimelineDescription> description_;
  std::vector<Binding> bindings_;
  std::vector<std::size_t> active_;  // tracks of the animation playing (all after a go-to)
  double frame_ = 0;
  AnimationRange range_;
  bool playing_ = false;
  bool loop_ = false;
  bool resumable_ = false;
  bool shown_ = false;  // a frame was set (by play or go-to), to be written when bound
  // The engine frame in which play or resume was called: that frame shows the start frame,
  // whether the timeline's own update in it ran before or after the call.
  std::optional<uint64_t> holdUntil_;
};

}  // namespace engine
