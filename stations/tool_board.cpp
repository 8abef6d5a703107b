/*
 * Turns touches on the host into progress of the tool rows. A touch goes through the rows in order
 * and taps, picks up or presses; moves then drag or rub what is carried, and the end of the touch
 * lets go of whatever is still carried or held. Completion by tap, drag, rub or full bar meets in
 * one finishing routine, which updates the flags before the row's callbacks run. The refusal
 * period is only reported through isRefusing; the touch tests here do not consult it.
 */
#include "stations/tool_board.h"

#include <algorithm>
#include <cassert>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/audio_engine.h"
#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"

using namespace engine;

namespace {

// The glide back runs on the tool, what follows a let-go on the host; a pick-up stops both by
// these tags (the host's one plus the tool's row number).
constexpr int kGlideBackTag = 0x7001;
// Row 3 gets tag 0x7103. Other actions on the host must keep out of this range, or a pick-up would
// stop them.
constexpr int kAfterLetGoTag = 0x7100;

}  // namespace

// The rest place and the rub progress lists are taken from the row before it is moved into the
// board. The push may relocate the entries, which would leave the references held by a running
// touch loop dangling, so rows must not be added from callbacks.
int ToolBoard::add(ToolRow row) {
  assert(row.node && "a tool needs a node");
  if (!row.restPosition) row.restPosition = row.node->getPosition();
  if (!row.restScale) row.restScale = row.node->getScaleX();
  State state;
  state.rubDone.assign(row.rubs.size(), false);
  state.rubLeg.assign(row.rubs.size(), 0);
  entries_.push_back({std::move(row), std::move(state)});
  return static_cast<int>(entries_.size()) - 1;
}

const ToolBoard::State& ToolBoard::state(int tool) const {
  assert(tool >= 0 && static_cast<std::size_t>(tool) < entries_.size() && "no such tool");
  return entries_[static_cast<std::size_t>(tool)].state;
}

ToolRow& ToolBoard::row(int tool) {
  // Called for its range check alone: with five rows, 0 to 4 pass.
  state(tool);
  return entries_[static_cast<std::size_t>(tool)].row;
}

const ToolRow& ToolBoard::row(int tool) const {
  state(tool);
  return entries_[static_cast<std::size_t>(tool)].row;
}

void ToolBoard::arm(int tool) {
  state(tool);
  entries_[static_cast<std::size_t>(tool)].state.armed = true;
}

void ToolBoard::disarm(int tool) {
  state(tool);
  State& s = entries_[static_cast<std::size_t>(tool)].state;
  s.armed = s.carried = s.held = false;
}

// Maps two opposite corners through world space, so tools and targets under different parents can
// be compared. The minimum and the absolute differences keep the size positive under a mirrored
// parent: corners at (300, 50) and (100, 200) give origin (100, 50) and size 200 by 150.
Rect ToolBoard::boxInHost(const Node* node) const {
  const Rect box = node->getBoundingBox();
  const Node* parent = node->getParent();
  if (!parent || parent == host_) return box;
  const Vec2 a = host_->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
  const Vec2 b = host_->convertToNodeSpace(parent->convertToWorldSpace({box.maxX(), box.maxY()}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool ToolBoard::hits(const Node* node, Vec2 point) const {
  return node && boxInHost(node).containsPoint(point);
}

bool ToolBoard::meets(const ToolRow& row, const Node* target, Vec2 point) const {
  if (!target) return false;
  if (row.meets == Meets::FingerPoint) return hits(target, point);
  return boxInHost(row.node).intersectsRect(boxInHost(target));
}

ToolBoard::Answer ToolBoard::began(Vec2 point) {
  Answer answer;
  for (std::size_t i = 0; i < entries_.size() && !answer.endsTests; ++i) {
    Entry& entry = entries_[i];
    const ToolRow& row = entry.row;
    const Node* touched = row.hitNode ? row.hitNode : row.node;
    if (!entry.state.armed) {
      // A disarmed row only notes the hit and the loop goes on, so an armed row further down can
      // still answer the same touch.
      if (row.answersGentlyOutOfTurn && answer.outOfTurn < 0 && isTouchable(touched) &&
          hits(touched, point)) {
        answer.outOfTurn = static_cast<int>(i);
      }
      continue;
    }
    // A tool already in use is passed over, so a second touch cannot pick it up or press it again.
    if (entry.state.carried || entry.state.held) continue;
    // The shared rule for anything a finger presses: hidden or scaled to 0, it does not answer.
    if (!isTouchable(touched) || !hits(touched, point) || (row.when && !row.when())) continue;
    // The first row to answer keeps its number even when later rows answer too. Flags are read as
    // the loop reaches each row, so a tap whose callback arms a later row at once lets that row
    // take this same touch, unless the tap ends the tests.
    if (answer.tool < 0) answer.tool = static_cast<int>(i);
    answer.endsTests = row.endsTests;
    switch (row.gesture) {
      case Gesture::Tap:
        if (row.onTouch) row.onTouch();
        finish(entry);
        break;
      case Gesture::Drag:
      case Gesture::Rub:
        pickUp(entry);
        break;
      case Gesture::Hold:
        press(static_cast<int>(i));
        break;
    }
  }
  return answer;
}

Guide ToolBoard::guide() const {
  const Entry* chosen = nullptr;
  for (const Entry& entry : entries_) {
    const ToolRow& row = entry.row;
    if (!entry.state.armed || (row.when && !row.when())) continue;
    if (!canGuideTo(row.hitNode ? row.hitNode : row.node)) continue;
    // The first armed row that stays armed is only a fallback. If row 0 stays armed and row 2 does
    // not, row 2 is chosen; with no row like row 2, row 0 is.
    if (!chosen) chosen = &entry;
    if (!row.staysArmed) {
      chosen = &entry;
      break;
    }
  }
  if (!chosen) return {};
  const ToolRow& row = chosen->row;
  Guide guide{.touch = row.hitNode ? row.hitNode : row.node, .gesture = row.gesture};
  if (row.gesture == Gesture::Drag && !row.targets.empty()) guide.to = row.targets.front();
  if (row.gesture == Gesture::Rub) {
    for (std::size_t i = 0; i < row.rubs.size() && !guide.to; ++i) {
      if (!chosen->state.rubDone[i]) guide.to = row.rubs[i].zone;
    }
  }
  return guide;
}

// The rest place is not read again here, so a tool caught halfway through its glide still returns
// to its original spot.
void ToolBoard::pickUp(Entry& entry) {
  // Picked up again before its glide back and its idle hint have run: the finger has it now.
  entry.row.node->stopActionByTag(kGlideBackTag);
  host_->stopActionByTag(afterLetGoTag(entry));
  entry.state.carried = true;
  if (entry.row.carriedScale) entry.row.node->setScale(*entry.row.carriedScale);
  if (entry.row.onTouch) entry.row.onTouch();
}

void ToolBoard::press(int tool) {
  Entry& entry = entries_[static_cast<std::size_t>(tool)];
  Node* bar = entry.row.bar;
  assert(bar && "a hold tool needs a bar");
  entry.state.held = true;
  // A bar at scale 0.25 with holdSeconds 4 has 0.75 * 4 = 3 seconds left.
  if (entry.row.onTouch) entry.row.onTouch();
  // Each press fills what is left, so the whole hold takes holdSeconds however often it pauses.
  const double remaining = std::max(0.0, 1.0 - bar->getScaleX()) * entry.row.holdSeconds;
  // The callback captures the row number and looks the entry up again, as it runs long after this
  // call. It checks held because disarm clears that flag without stopping the bar, and such a tool
  // must not finish.
  bar->runAction(Sequence::create({ScaleTo::create(remaining, 1.0f), CallFunc::create([this, tool] {
                                     Entry& held = entries_[static_cast<std::size_t>(tool)];
                                     if (held.state.held) finish(held);
                                   })}));
}

bool ToolBoard::moved(Vec2 point) {
  bool any = false;
  for (Entry& entry : entries_) {
    if (!entry.state.carried) continue;
    any = true;
    // The tool moves first, since the box test below has to see it at its new place.
    follow(entry.row, point);
    if (entry.row.gesture == Gesture::Rub) {
      rubMove(entry, point);
      continue;
    }
    const auto& targets = entry.row.targets;
    if (std::any_of(targets.begin(), targets.end(),
                    [&](const Node* target) { return meets(entry.row, target, point); })) {
      finish(entry);
    }
  }
  return any;
}

void ToolBoard::follow(const ToolRow& row, Vec2 point) const {
  const Node* parent = row.node->getParent();
  row.node->setPosition(parent && parent != host_
                            ? parent->convertToNodeSpace(host_->convertToWorldSpace(point))
                            : point);
}

// The zones met are gathered before anything is counted, so onMove hears about the contact first,
// even on the move that completes a zone. Progress stays in the entry when the tool is let go, and
// the next pick-up carries on from there.
void ToolBoard::rubMove(Entry& entry, Vec2 point) {
  const ToolRow& row = entry.row;
  std::vector<std::size_t> over;
  for (std::size_t i = 0; i < row.rubs.size(); ++i) {
    if (!entry.state.rubDone[i] && meets(row, row.rubs[i].zone, point)) over.push_back(i);
  }
  if (row.onMove) row.onMove(!over.empty());
  for (std::size_t i : over) rubTarget(entry, i);
  const auto& done = entry.state.rubDone;
  if (std::all_of(done.begin(), done.end(), [](bool d) { return d; })) finish(entry);
}

void ToolBoard::rubTarget(Entry& entry, std::size_t index) {
  const ToolRow& row = entry.row;
  const RubTarget& target = row.rubs[index];
  std::size_t& leg = entry.state.rubLeg[index];
  // Each pass tries the current leg. A leg still short of its goal uses up the move and returns; a
  // reached one hands the move to the next leg. Falling out of the loop means that no legs are
  // left and the target is done.
  while (leg < target.legs.size()) {
    if (!rubStep(target.overlay, target.legs[leg].rub, target.legs[leg].threshold)) {
      // The count belongs to the row, so rubbing two zones in one move adds two. With soundEvery
      // at 40 the sound comes on counts 40 and 80, and finishing either zone starts the count
      // over.
      ++entry.state.count;
      if (row.rubSound && row.soundEvery > 0 && entry.state.count % row.soundEvery == 0) {
        AudioEngine::shared().playEffect(row.rubSound, false, 1.0f, 0.0f, 1.0f);
      }
      if (row.onCount) row.onCount();
      return;
    }
    ++leg;  // this leg is reached: the next one takes the same move
  }
  if (target.overlay) target.overlay->setOpacity(target.finalOpacity);
  entry.state.rubDone[index] = true;
  entry.state.count = 0;
  if (row.onTargetDone) row.onTargetDone(index);
}

// Stay leaves the carried scale on as well as the position. Otherwise the scale returns at once
// and only the position may glide. Both rest values are set by add, so they can be read without a
// test.
void ToolBoard::goBack(const ToolRow& row, GoBack how) const {
  if (how == GoBack::Stay) return;
  row.node->setScale(*row.restScale);
  if (how == GoBack::Snap) {
    row.node->setPosition(*row.restPosition);
  } else {
    row.node->runAction(MoveTo::create(row.glideSeconds, *row.restPosition))->setTag(kGlideBackTag);
  }
}

void ToolBoard::ended() {
  for (Entry& entry : entries_) {
    // A tool that finished during the touch has both flags cleared already, so its onLetGo does
    // not run.
    if (entry.state.carried || entry.state.held) letGo(entry);
  }
}

void ToolBoard::letGo(Entry& entry) {
  const ToolRow& row = entry.row;
  if (entry.state.held) {
    entry.state.held = false;
    row.bar->stopAllActions();  // the bar keeps the fill reached
  } else {
    entry.state.carried = false;
    goBack(row, row.letGo);
  }
  if (row.onLetGo) row.onLetGo();
  // The chains run on the host, which owns this board. The refusal ends whatever happens next;
  // what follows it is called off if the tool is picked up again first.
  if (row.refuseSeconds > 0) {
    refusing_ = true;
    Steps().wait(row.refuseSeconds).call([this] { refusing_ = false; }).runOn(host_);
  }
  if (!row.afterLetGo.empty()) {
    Steps after;
    // This chain runs beside the refusal's own, so it needs the same wait to begin when the
    // refusal is over.
    if (row.refuseSeconds > 0) after.wait(row.refuseSeconds);
    after.then(row.afterLetGo).runOn(host_)->setTag(afterLetGoTag(entry));
  }
}

int ToolBoard::afterLetGoTag(const Entry& entry) const {
  // The row number is the entry's offset in the vector, so the argument must be the stored entry
  // itself, not a copy.
  return kAfterLetGoTag + static_cast<int>(&entry - entries_.data());
}

void ToolBoard::finish(Entry& entry) {
  const ToolRow& row = entry.row;
  // Remembered before the flags are cleared, because only a carried tool has to be sent back; a
  // tap or a hold never left its place.
  const bool carried = entry.state.carried;
  entry.state.carried = entry.state.held = false;
  // Disarming comes before the callbacks, so an onDone that arms this same row again is not
  // undone.
  if (!row.staysArmed) entry.state.armed = false;
  if (carried) goBack(row, row.whenDone);
  if (row.onDone) row.onDone();
  if (!row.done.empty()) row.done.runOn(host_);
}
