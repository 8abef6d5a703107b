/*
 * Keeps a tree of reference-counted nodes and, for each node, its running actions, its timers, its
 * transform and its drawing. Children are stored unsorted and put in draw order when next asked
 * for; drawing walks down from a node, multiplying transforms and opacity on the way. Entering,
 * leaving and cleanup travel the same tree over retained snapshots, since their callbacks may
 * change it. Actions and timers are advanced by the scheduler, with which a node registers when it
 * gets work or enters a tree. Lists being walked by an update are never shortened: entries are
 * nulled or marked dead, and the outermost update sweeps them out.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/action.h"
#include "engine/action/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/physics.h"

namespace engine {
namespace {

// Children snapshot, retained, so a callback may change the tree while it is walked.
std::vector<Ref<Node>> snapshot(const std::vector<Node*>& children) {
  return {children.begin(), children.end()};
}

}  // namespace

Node* Node::create() {
  return makeAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
  Scheduler::instance().remove(this);
  if (hasBoundListeners_) EventDispatcher::instance().removeEventListenersForTarget(this);
  for (auto& action : actions_) {
    if (action) action->stop();
  }
  // Children held elsewhere outlive this node, so their parent pointer is cleared before the
  // tree's reference is dropped. No exit callbacks run here.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
}

// Appearance -------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  // Integer division truncates at each level: 128 under a parent of 128 gives 128 * 128 / 255 =
  // 64.
  unsigned value = opacity_;
  for (const Node* p = parent_; p; p = p->parent_) value = value * p->opacity_ / 255;
  return static_cast<uint8_t>(value);
}

// Tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  // Keeps a z-order set on the child beforehand.
  addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child) child->tag_ = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child) child->name_ = name;
  insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  assert(child && "addChild with a null child");
  assert(!child->parent_ && "child already has a parent");
  assert(child != this && "a node cannot be its own child");
  // Repeats the asserts for builds that compile them out; there a bad child is ignored.
  if (!child || child->parent_ || child == this) return;
  // The list holds plain pointers, so the tree's reference is counted by hand; detachChild and the
  // destructor give it back.
  child->retain();
  child->parent_ = this;
  child->localZ_ = localZOrder;
  child->arrival_ = nextArrival_++;
  children_.push_back(child);
  childrenDirty_ = true;
  // A child joining a live tree catches up at once on the callbacks its parent has already had;
  // otherwise it gets them when the parent does.
  if (running_) {
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
  // The exit callbacks may remove the child themselves and drop the tree's reference.
  Ref<Node> child = children_[index];
  // Exit and cleanup run while the child is still linked, so its callbacks can still reach the
  // parent.
  if (child->running_) child->onExit();
  if (cleanupChild) child->cleanup();
  // The exit callbacks may have changed the list; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  // A callback has already removed the child and released the tree's reference; releasing again
  // would drop one too many.
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  child->release();  // the tree's reference; `child` still holds one until we return
}

void Node::removeChild(Node* child, bool cleanupChild) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<std::size_t>(it - children_.begin()), cleanupChild);
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
  if (parent_) parent_->removeChild(this, cleanupNode);
}

void Node::removeAllChildren() {
  while (!children_.empty()) detachChild(children_.size() - 1, true);
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  // Arrival numbers are needed despite the stable sort, because the list may already have been
  // reordered. With A then B at z 0, moving A to 1 and back would otherwise leave B before A.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildren();
  return children_;
}

Node* Node::getChildByName(const std::string& name) const {
  // With duplicate names the first in draw order wins, so the one with the lowest z-order.
  for (Node* child : getChildren()) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : getChildren()) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  localZ_ = z;
  // Only marks the parent's list; the sort waits for the next getChildren, so many changes cost
  // one sort.
  if (parent_) parent_->childrenDirty_ = true;
}

// Lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the walk, so that a child added by a callback is entered by insertChild.
  running_ = true;
  // Entering starts afresh: a node taken out of a scene paused by a transition must not stay
  // frozen in its new tree.
  paused_ = false;
  if (hasWork()) registerWork();
  for (auto& child : snapshot(getChildren())) {
    // An earlier sibling's callback may have removed this child, or removed and re-added it, in
    // which case it has already entered.
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  for (auto& child : snapshot(getChildren())) {
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
  }
}

void Node::onExit() {
  for (auto& child : snapshot(getChildren())) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
  running_ = false;
  transitionFinished_ = false;
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (auto& child : snapshot(getChildren())) child->cleanup();
}

void Node::pauseRecursive() {
  paused_ = true;
  for (Node* child : children_) child->pauseRecursive();
}

// Actions ----------------------------------------------------------------------------------

void Node::registerWork() {
  // A slot of 0 or more means already registered, so calling this repeatedly is harmless.
  if (schedulerSlot_ < 0) Scheduler::instance().add(this);
}

Action* Node::runAction(Action* action) {
  assert(action && "runAction with a null action");
  if (!action) return nullptr;
  actions_.emplace_back(action);
  // Stamps the current pass so that updateActions skips the action for the rest of it; its first
  // step comes in a later pass.
  action->startPass_ = Scheduler::instance().currentPass();
  action->startWithTarget(this);
  registerWork();
  return action;
}

void Node::stopAllActions() {
  // Stopping may release the last reference elsewhere; keep the list stable meanwhile.
  std::vector<Ref<Action>> stopped;
  for (auto& action : actions_) {
    if (!action) continue;
    stopped.push_back(action);
    action = nullptr;
  }
  // During an update the nulled slots stay, keeping the loop's indices valid. Clearing comes
  // before the stop calls, so an action started by one of them is not lost.
  if (!updatingActions_) actions_.clear();
  for (auto& action : stopped) action->stop();
}

void Node::stopAction(Action* action) {
  for (auto& slot : actions_) {
    if (slot.get() != action) continue;
    // The slot may hold the last reference; this one keeps the action alive through stop.
    Ref<Action> keep = slot;
    slot = nullptr;
    keep->stop();
    break;
  }
  if (!updatingActions_) std::erase(actions_, Ref<Action>());
}

void Node::stopActionByTag(int tag) {
  if (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& action : actions_) {
    if (action && action->getTag() == tag) return action.get();
  }
  return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
  return static_cast<std::size_t>(std::count_if(actions_.begin(), actions_.end(),
                                                [](const Ref<Action>& a) { return bool(a); }));
}

void Node::updateActions(float dt) {
  const bool outer = !updatingActions_;
  updatingActions_ = true;
  const std::size_t count = actions_.size();  // actions run during this update wait a frame
  const uint64_t pass = Scheduler::instance().currentPass();
  for (std::size_t i = 0; i < count && i < actions_.size(); ++i) {
    Ref<Action> action = actions_[i];
    if (!action || (pass != 0 && action->startPass_ == pass)) continue;
    action->step(dt);
    // The step may itself have stopped or replaced this action; only one still in its slot is
    // finished here, so stop is not called twice.
    if (i < actions_.size() && actions_[i].get() == action.get() && action->isDone()) {
      actions_[i] = nullptr;
      action->stop();
    }
  }
  // A nested update leaves the sweep to the outer one, whose index would otherwise shift.
  if (outer) {
    updatingActions_ = false;
    std::erase(actions_, Ref<Action>());
  }
}

// Scheduled callbacks ----------------------------------------------------------------------

void Node::schedule(Callback callback, const std::string& key, float interval, int repeat,
                    float delay) {
  // A key names one live timer at most: scheduling it again replaces the old one.
  unschedule(key);
  // Without a delay, a repeating timer first fires after one interval.
  float firstDelay = (delay <= 0 && interval > 0) ? interval : delay;
  timers_.push_back({std::move(callback), key, interval, repeat, firstDelay,
                     Scheduler::instance().currentPass()});
  registerWork();
}

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
  unschedule(key);
  // With no repeats left, the timer is marked dead on its first firing.
  timers_.push_back({std::move(callback), key, 0, 0, delay, Scheduler::instance().currentPass()});
  registerWork();
}

void Node::unschedule(const std::string& key) {
  for (auto& timer : timers_) {
    if (timer.key == key) timer.dead = true;
  }
  // During an update the timer is only marked, because updateScheduled is indexing the list.
  if (!updatingTimers_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Node::unscheduleAllCallbacks() {
  for (auto& timer : timers_) timer.dead = true;
  if (!updatingTimers_) timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return !t.dead && t.key == key; });
}

bool Node::hasWorkThatEnds() const {
  const bool action = std::any_of(actions_.begin(), actions_.end(), [](const Ref<Action>& a) {
    return a && !a->isDone() && !a->isForever();
  });
  return action || std::any_of(timers_.begin(), timers_.end(),
                               [](const Timer& t) { return !t.dead && t.repeatsLeft >= 0; });
}

void Node::updateScheduled(float dt) {
  if (timers_.empty()) return;
  const bool outer = !updatingTimers_;
  updatingTimers_ = true;
  const std::size_t count = timers_.size();
  const uint64_t pass = Scheduler::instance().currentPass();
  for (std::size_t i = 0; i < count && i < timers_.size(); ++i) {
    if (timers_[i].dead || (pass != 0 && timers_[i].startPass == pass)) continue;
    Timer& timer = timers_[i];
    timer.elapsed += dt;
    // The first call waits for the delay, later ones for the interval.
    const double due = timer.started ? timer.interval : timer.delay;
    if (timer.elapsed + kTimeEpsilon < due) continue;
    // The overshoot carries over, so timing does not drift: due at 0.5 and reached at 0.6, the
    // next wait starts at 0.1. A timer fires at most once per update; after a long frame the
    // surplus makes it fire again in the next ones.
    timer.elapsed = due > 0 ? timer.elapsed - due : 0;
    timer.started = true;
    // Repeats count the calls after the first: 2 goes to 1, then 0, and the third call ends the
    // timer. Marking it dead before the callback lets the callback schedule the same key anew.
    if (timer.repeatsLeft == 0) {
      timer.dead = true;
    } else if (timer.repeatsLeft > 0) {
      --timer.repeatsLeft;
    }
    Callback callback = timer.callback;  // the vector may grow while it runs
    callback(dt);
  }
  if (outer) {
    updatingTimers_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
  }
}

// Space conversion -------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
  // Negated because rotation is clockwise while the matrix turns counter-clockwise: at 90 degrees,
  // +x maps to -y.
  const double radians = -rotation_ * std::numbers::pi / 180.0;
  const float cosR = static_cast<float>(std::cos(radians));
  const float sinR = static_cast<float>(std::sin(radians));
  const Vec2 anchorPoints{anchor_.x * size_.width, anchor_.y * size_.height};
  AffineTransform t;
  t.a = cosR * scaleX_;
  t.b = sinR * scaleX_;
  t.c = -sinR * scaleY_;
  t.d = cosR * scaleY_;
  // The pivot is where the anchor lands in the parent. For size 100x50, anchor 0.5, 0.5 and
  // position 10, 10, the unscaled origin lands at -40, -15; with the anchor ignored the pivot is
  // 60, 35 and the origin 10, 10.
  const Vec2 pivot = ignoreAnchor_ ? position_ + anchorPoints : position_;
  t.tx = pivot.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
  t.ty = pivot.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
  return t;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor multiplies from the left, so the node's own transform applies first and the
  // root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

// Physics ----------------------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
  body_ = body;
}

// Drawing ----------------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 float parentGlobalZ) {
  // Hides the whole subtree, as children are reached only through here.
  if (!visible_) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  const uint8_t opacity = static_cast<uint8_t>(unsigned(parentOpacity) * opacity_ / 255);
  const float globalZ = globalZ_ != 0 ? globalZ_ : parentGlobalZ;
  const auto& children = getChildren();
  std::size_t i = 0;
  // Children with a negative z-order draw behind this node, the rest in front; the sorted list
  // lets one index serve both loops.
  for (; i < children.size() && children[i]->localZ_ < 0; ++i) {
    children[i]->visit(list, toWorld, opacity, globalZ);
  }
  // Set after the first loop, since each visible child sets the list's value during its own visit.
  list.setGlobalZ(globalZ);
  draw(list, toWorld, opacity);
  for (; i < children.size(); ++i) children[i]->visit(list, toWorld, opacity, globalZ);
}

void Node::draw(DrawList& /*list*/, const AffineTransform& /*nodeToWorld*/, uint8_t /*opacity*/) {}

}  // namespace engine
