/*
 * Advances registered nodes in two passes per update, each over a snapshot, so work may register
 * or remove nodes meanwhile. Each node stores its index in nodes_, which spares remove a search.
 */
#include "engine/action/scheduler.h"

#include "engine/scene/node.h"

namespace engine {

Scheduler& Scheduler::instance() {
  static Scheduler scheduler;
  return scheduler;
}

void Scheduler::add(Node* node) {
  node->schedulerSlot_ = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
}

void Scheduler::remove(Node* node) {
  const int slot = node->schedulerSlot_;
  if (slot < 0) return;
  // The last node fills the gap, so order changes: removing A from [A, B, C] leaves [C, B].
  nodes_[slot] = nodes_.back();
  nodes_[slot]->schedulerSlot_ = slot;
  nodes_.pop_back();
  node->schedulerSlot_ = -1;
}

void Scheduler::update(float dt) {
  runPass(dt, &Node::updateScheduled);
  runPass(dt, &Node::updateActions);
}

void Scheduler::runPass(float dt, void (Node::*work)(float)) {
  auto isActive = [](Node* n) { return n->isRunning() && !n->isPaused(); };
  std::vector<Ref<Node>> batch;
  batch.reserve(nodes_.size());
  for (Node* node : nodes_) {
    if (isActive(node)) batch.emplace_back(node);
  }
  ++pass_;
  inPass_ = true;
  actionPass_ = work == &Node::updateActions;
  // Nodes run in list order, which is deterministic for a given run of the game.
  for (auto& node : batch) {
    // Checked again because earlier work in this pass may have paused or stopped the node.
    if (isActive(node)) (node.get()->*work)(dt);
  }
  inPass_ = false;
}

}  // namespace engine
