/*
 * Moves a frame position through a document's keyframes and writes the sampled values to the bound
 * nodes. play and gotoFrameAndPause choose the active tracks and the frame, step advances it, and
 * both ways end in applyFrame. Tracks and bindings share one index, and active_ holds such
 * indices. Calls may come before the timeline starts: startWithTarget binds the tracks and then
 * writes the frame already chosen.
 */
#include "engine/document/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/document/lookup.h"
#include "engine/document/track_sampling.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// Frame positions are kept on a micro-frame grid so that adding dt * frameRate (dt is a float
// interval) lands on whole frames exactly and never drifts.
double onFrameGrid(double frame) {
  // A dt of 0.1f at 60 frames per second gives about 6.00000009, which rounds to exactly 6.
  return std::round(frame * 1e6) / 1e6;
}

const char* propertyName(TrackProperty property) {
  switch (property) {
    case TrackProperty::Position:
      return "position";
    case TrackProperty::Scale:
      return "scale";
    case TrackProperty::Rotation:
      return "rotation";
    case TrackProperty::Opacity:
      return "opacity";
    case TrackProperty::Visible:
      return "visible";
    case TrackProperty::Picture:
      return "picture";
    case TrackProperty::ZOrder:
      return "z";
  }
  return "?";
}

void writeValue(Node& node, TrackProperty property, Vec2 value) {
  switch (property) {
    case TrackProperty::Position:
      node.setPosition(value);
      break;
    case TrackProperty::Scale:
      node.setScale(value.x, value.y);
      break;
    case TrackProperty::Rotation:
      node.setRotation(value.x);
      break;
    case TrackProperty::Opacity:
      // Clamped before rounding, so the cast cannot wrap around: 254.6 becomes 255, and 300
      // becomes 255 as well.
      node.setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value.x, 0.0f, 255.0f))));
      break;
    case TrackProperty::Visible:
      node.setVisible(value.x != 0);
      break;
    case TrackProperty::ZOrder:
      node.setLocalZOrder(static_cast<int>(std::lround(value.x)));
      break;
    case TrackProperty::Picture:
      break;  // written by key, see applyTrack
  }
}

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineDescription> description) {
  return makeAutoreleased<Timeline>(std::move(description));
}

Timeline::Timeline(std::shared_ptr<const TimelineDescription> description)
    : description_(std::move(description)) {
  assert(description_ && "a timeline needs a description (an empty one is fine)");
  bindings_.resize(description_->tracks.size());
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  bindTracks(target);
  if (shown_) applyFrame(true);
}

// A target missing for several tracks is reported once, for the first of them. Its bindings stay
// null and applyTrack skips them.
void Timeline::bindTracks(Node* root) {
  std::vector<std::string> reported;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const Track& track = description_->tracks[i];
    Node* node = findNodeAtPath(root, track.target);
    if (!node && std::find(reported.begin(), reported.end(), track.target) == reported.end()) {
      reported.push_back(track.target);
      log("TIMELINE: no node \"%s\" below \"%s\" for its %s track", track.target.c_str(),
          root ? root->getName().c_str() : "", propertyName(track.property));
      StrictMode::reportMissing(MissKind::Child, track.target);
    }
    // applyTrack casts picture targets to Sprite without a check, so other node types must be
    // turned away here.
    if (node && track.property == TrackProperty::Picture && !dynamic_cast<Sprite*>(node)) {
      log("TIMELINE: node \"%s\" has a picture track but is not a sprite", track.target.c_str());
      node = nullptr;
    }
    // A fresh Binding also forgets the last written value, which belonged to the earlier node.
    bindings_[i] = Binding{node};
  }
}

double Timeline::step(double dt) {
  if (!playing_) return 0;
  // With play called in engine frame 100, a step later in frame 100 is held and the one in 101
  // advances. If the step of frame 100 ran before the call, the hold has expired by 101 and is
  // simply dropped.
  const bool heldThisFrame = holdUntil_ && *holdUntil_ == engineFrame();
  holdUntil_.reset();
  if (heldThisFrame) return 0;

  frame_ = onFrameGrid(frame_ + dt * description_->frameRate);
  if (frame_ >= range_.end) {
    const double span = range_.end - range_.start;
    if (!loop_) {
      frame_ = range_.end;
      // Ends play-once on the last frame exactly. applyFrame below still writes that frame, and
      // resume() is refused from here on.
      playing_ = false;
      resumable_ = false;
    } else {
      // The end frame wraps onto the start: in 10..40, position 41.5 becomes 11.5 and 40 becomes
      // 10. A range of one frame has span 0, for which fmod would give NaN, so it stays at its
      // start.
      frame_ = span > 0 ? onFrameGrid(range_.start + std::fmod(frame_ - range_.start, span))
                        : range_.start;
    }
  }
  applyFrame(false);
  return 0;
}

void Timeline::stop() {
  playing_ = false;
  Action::stop();
}

// The name is looked up before any state changes, so an unknown one leaves the current animation
// running. Otherwise the range, active tracks and frame must all be set before applyFrame reads
// them.
void Timeline::play(const std::string& name, bool loop) {
  const auto found = description_->animations.find(name);
  if (found == description_->animations.end()) {
    log("TIMELINE: no animation \"%s\"", name.c_str());
    StrictMode::reportMissing(MissKind::Animation, name);
    return;
  }
  range_ = found->second;
  active_.clear();
  for (std::size_t i = 0; i < description_->tracks.size(); ++i) {
    if (trackTouchesRange(description_->tracks[i], range_)) active_.push_back(i);
  }
  frame_ = range_.start;
  loop_ = loop;
  playing_ = true;
  resumable_ = true;
  shown_ = true;
  holdUntil_ = engineFrame();
  // Forced, because another timeline on the same node may have changed a value since this one last
  // wrote it.
  applyFrame(true);
}

// Activates every track, including those the last animation left alone; the next play narrows the
// list again.
void Timeline::gotoFrameAndPause(int frame) {
  frame_ = std::clamp(frame, 0, description_->length);
  active_.resize(description_->tracks.size());
  for (std::size_t i = 0; i < active_.size(); ++i) active_[i] = i;
  playing_ = false;
  resumable_ = false;
  shown_ = true;
  applyFrame(true);
}

void Timeline::pause() {
  playing_ = false;
}

void Timeline::resume() {
  // Returning early while playing matters: setting the hold again would cost a running animation
  // one frame.
  if (!resumable_ || playing_) return;
  playing_ = true;
  holdUntil_ = engineFrame();
}

int Timeline::getCurrentFrame() const {
  // The small offset keeps a position that rounding left a hair below 12 from being reported as
  // 11.
  return static_cast<int>(std::floor(frame_ + 1e-6));
}

bool Timeline::hasAnimation(const std::string& name) const {
  return description_->animations.contains(name);
}

void Timeline::applyFrame(bool force) {
  for (std::size_t index : active_) applyTrack(index, force);
}

// The weak reference gives null once the node is gone, so a track outlives its target without
// harm. Unforced writes are skipped while the value is unchanged, which leaves room for other
// writers on the node.
void Timeline::applyTrack(std::size_t index, bool force) {
  const Track& track = description_->tracks[index];
  Binding& binding = bindings_[index];
  Node* node = binding.node.get();
  if (!node) return;
  if (track.property == TrackProperty::Picture) {
    const std::size_t key = keyIndexAt(track, frame_);
    // Pictures are compared by key index, so the texture is set when a new key is reached and not
    // on every step.
    if (!force && binding.written && key == binding.lastKey) return;
    binding.lastKey = key;
    binding.written = true;
    static_cast<Sprite*>(node)->setTexture(track.keys[key].picture);
    return;
  }
  const Vec2 value = sampleTrack(track, frame_);
  if (!force && binding.written && value == binding.lastValue) return;
  binding.lastValue = value;
  binding.written = true;
  writeValue(*node, track.property, value);
}

uint64_t Timeline::engineFrame() {
  return Director::instance().getTotalFrames();
}

}  // namespace engine
