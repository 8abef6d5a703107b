/*
 * Queues touches, keys and acceleration samples, then delivers them in batches from
 * dispatchQueued. A touch's start, a key and a sample go through a sorted copy of the matching
 * listeners. A touch's start also picks its claimers, and its moves and end go to them alone,
 * without a new sort. Removal clears registered_, which hears() tests before a callback, so a
 * listener removed in the middle of a dispatch gets no further calls.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Place of a node in drawing: a higher globalZ is drawn later, and order decides among equals.
struct DrawRank {
  float globalZ;
  unsigned order;
};

// Draw order of every node of the running tree (same walk as drawing, visible or not).
void rankTree(Node* node, float parentGlobalZ, unsigned& counter,
              std::unordered_map<const Node*, DrawRank>& ranks) {
  // A node's own nonzero global z replaces the inherited one, and zero means inherit: under a
  // parent at 5, a child at 0 ranks at 5 and a child at 2 ranks at 2.
  const float globalZ = node->getGlobalZOrder() != 0 ? node->getGlobalZOrder() : parentGlobalZ;
  const auto& children = node->getChildren();
  std::size_t i = 0;
  // Relies on children standing in ascending local z. Children at -1, 0 and 2 give the order:
  // first child, the node itself, then the other two.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    rankTree(children[i], globalZ, counter, ranks);
  }
  ranks[node] = {globalZ, counter++};
  for (; i < children.size(); ++i) rankTree(children[i], globalZ, counter, ranks);
}

}  // namespace

EventDispatcher& EventDispatcher::instance() {
  static EventDispatcher dispatcher;
  return dispatcher;
}

void EventDispatcher::add(EventListener* listener) {
  assert(listener && !listener->registered_ && "listener added twice");
  if (!listener || listener->registered_) return;
  listener->registered_ = true;
  // A growing registration number, used by ordered() to break ties.
  listener->order_ = nextOrder_++;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  assert(node && "scene-graph listener without a node");
  assert(listener && !listener->registered_ && "listener added twice");
  // Checked before node_ is written, since add() would refuse a registered listener only after its
  // binding had been overwritten.
  if (!node || !listener || listener->registered_) return;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  node->hasBoundListeners_ = true;
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  assert(priority != 0 && "fixed priority 0 is reserved for the scene graph");
  assert(listener && !listener->registered_ && "listener added twice");
  if (!listener || listener->registered_) return;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // Cleared before the lists are edited, because a dispatch under way may hold its own copy of
  // them and has just this flag to go by. Leaving claimers_ as well ends the listener's part in
  // the current touch.
  listener->registered_ = false;
  std::erase_if(listeners_, [&](const Ref<EventListener>& l) { return l.get() == listener; });
  std::erase_if(claimers_, [&](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  // Collected first, since removeEventListener changes listeners_ and would upset the loop. The
  // references also keep each listener alive until its node_ is cleared.
  std::vector<Ref<EventListener>> doomed;
  for (auto& l : listeners_) {
    if (l->node_ == node) doomed.push_back(l);
  }
  for (auto& l : doomed) {
    removeEventListener(l);
    l->node_ = nullptr;
  }
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) l->registered_ = false;
  listeners_.clear();
  claimers_.clear();
}

std::size_t EventDispatcher::listenerCount() const {
  return listeners_.size();
}

// Asked right before a callback and not once per dispatch, because an earlier callback may have
// disabled or removed this listener or taken its node off the running scene.
bool EventDispatcher::hears(const EventListener* listener) {
  if (!listener->registered_ || !listener->enabled_) return false;
  return !listener->node_ || listener->node_->isRunning();
}

// Returns owning references in a new vector, so callbacks may add or remove listeners while the
// caller iterates. A listener added meanwhile waits for the next event. The tree is walked only if
// a listener of this type is bound to a node.
template <class T>
std::vector<Ref<T>> EventDispatcher::ordered() const {
  std::vector<Ref<T>> result;
  bool anyBound = false;
  for (const auto& l : listeners_) {
    if (T* typed = dynamic_cast<T*>(l.get())) {
      result.emplace_back(typed);
      anyBound = anyBound || typed->node_;
    }
  }
  std::unordered_map<const Node*, DrawRank> ranks;
  if (anyBound) {
    if (Scene* scene = Director::instance().getRunningScene()) {
      unsigned counter = 0;
      rankTree(scene, 0, counter, ranks);
    }
  }
  // Bands: negative fixed priorities, then the scene graph (top-most first), then positive.
  auto band = [](const T* l) { return l->node_ ? 1 : (l->fixedPriority_ < 0 ? 0 : 2); };
  // Fixed priorities -2 and -1 come first, then bound listeners, then 1 and 2. Equal fixed
  // priorities hear in registration order.
  std::stable_sort(result.begin(), result.end(), [&](const Ref<T>& a, const Ref<T>& b) {
    if (band(a) != band(b)) return band(a) < band(b);
    if (band(a) != 1) {
      if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
      return a->order_ < b->order_;
    }
    auto ra = ranks.find(a->node_), rb = ranks.find(b->node_);
    // A node outside the running tree has no rank and sorts behind the ranked ones.
    DrawRank ka = ra == ranks.end() ? DrawRank{-1e30f, 0} : ra->second;
    DrawRank kb = rb == ranks.end() ? DrawRank{-1e30f, 0} : rb->second;
    // The reverse of drawing order: what is drawn last lies on top and hears first.
    if (ka.globalZ != kb.globalZ) return ka.globalZ > kb.globalZ;
    if (ka.order != kb.order) return ka.order > kb.order;
    return a->order_ > b->order_;  // the later registration on one node hears first
  });
  return result;
}

// Queue ------------------------------------------------------------------------------------

void EventDispatcher::queueTouch(TouchPhase phase, Vec2 designPoint, Vec2 windowPoint) {
  Queued q{};
  q.kind = Queued::Kind::Touch;
  q.phase = phase;
  q.point = designPoint;
  q.window = windowPoint;
  queue_.push_back(q);
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
  Queued q{};
  q.kind = Queued::Kind::Key;
  q.key = key;
  q.pressed = pressed;
  queue_.push_back(q);
}

void EventDispatcher::queueAcceleration(const Acceleration& value) {
  Queued q{};
  q.kind = Queued::Kind::Acceleration;
  q.acceleration = value;
  queue_.push_back(q);
}

void EventDispatcher::dispatchQueued(bool dropAll) {
  std::vector<Queued> batch;
  // Swapping empties the queue first, so events queued by a callback wait for the next call and
  // the batch does not change under the loop.
  batch.swap(queue_);
  // A transition started by an event of this batch drops the rest of it, too.
  auto dropping = [dropAll] { return dropAll || Director::instance().isInTransition(); };
  for (const Queued& q : batch) {
    if (dropping()) break;
    switch (q.kind) {
      case Queued::Kind::Touch:
        dispatchTouch(q.phase, q.point, q.window);
        break;
      case Queued::Kind::Key:
        dispatchKey(q.key, q.pressed);
        break;
      case Queued::Kind::Acceleration:
        dispatchAcceleration(q.acceleration);
        break;
    }
  }
  // Runs even for an empty batch. The claimers get no end callback, and later moves or the end of
  // that touch are ignored until a new one begins.
  if (dropping()) {
    // A touch that was taken before the transition ends without reaching the old screen.
    touchActive_ = false;
    claimers_.clear();
  }
}

// Dispatch ---------------------------------------------------------------------------------

void EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 designPoint, Vec2 windowPoint) {
  Event event;
  if (phase == TouchPhase::Began) {
    if (touchActive_) return;  // one finger at a time
    touch_.start_ = touch_.previous_ = touch_.location_ = designPoint;
    touch_.locationInView_ = windowPoint;
    touchActive_ = true;
    claimers_.clear();
    if (watcher_) watcher_->touchBegins(designPoint);
    // Offers go from the top down until a listener both takes the touch and swallows it. One that
    // takes it without swallowing becomes a claimer and lets the next be asked, so a touch can
    // have several.
    for (auto& l : ordered<EventListenerTouchOneByOne>()) {
      if (!hears(l) || !l->onTouchBegan) continue;
      if (watcher_) watcher_->offering(*l);
      const bool taken = l->onTouchBegan(&touch_, &event);
      if (watcher_) watcher_->offered(*l, taken);
      if (taken) {
        // The callback may have removed its own listener, which must then not become a claimer.
        if (l->registered_) claimers_.push_back(l);
        if (l->isSwallowTouches()) break;
      }
    }
    return;
  }
  if (!touchActive_) return;
  // Keeps the last point for computing movement: from x 10 to 14, previous is 10 and location 14.
  touch_.previous_ = touch_.location_;
  touch_.location_ = designPoint;
  touch_.locationInView_ = windowPoint;
  // Iterates over a copy, since a callback that removes a listener edits claimers_.
  auto claimers = claimers_;
  // The touch is closed before its end callbacks run, so they already see the dispatcher free for
  // a new one.
  if (phase != TouchPhase::Moved) {
    touchActive_ = false;
    claimers_.clear();
  }
  for (auto& l : claimers) {
    // A disabled claimer misses this event but keeps its claim, and hears later moves once enabled
    // again.
    if (!hears(l)) continue;
    switch (phase) {
      case TouchPhase::Moved:
        if (l->onTouchMoved) l->onTouchMoved(&touch_, &event);
        break;
      case TouchPhase::Ended:
        if (l->onTouchEnded) l->onTouchEnded(&touch_, &event);
        break;
      case TouchPhase::Cancelled:
        if (l->onTouchCancelled) l->onTouchCancelled(&touch_, &event);
        break;
      case TouchPhase::Began:
        break;
    }
  }
}

// Keys have no swallowing: each keyboard listener that hears gets the event, in sorted order.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  Event event;
  for (auto& l : ordered<EventListenerKeyboard>()) {
    if (!hears(l)) continue;
    auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (callback) callback(key, &event);
  }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& value) {
  // Samples that were queued are dropped here while the accelerometer is off.
  if (!accelerometer_) return;
  Event event;
  Acceleration sample = value;
  for (auto& l : ordered<EventListenerAcceleration>()) {
    if (hears(l) && l->onAcceleration) l->onAcceleration(&sample, &event);
  }
}

}  // namespace engine
