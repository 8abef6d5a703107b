// Scheduler: advances every node's scheduled callbacks, then its actions, once per frame.
//
// Nodes register themselves when they get their first action or callback. Each frame the
// scheduler takes the registered nodes that are running and not paused and, for each, runs the
// callbacks that are due, then, in a second pass, steps its actions by the frame interval.
// Work added before a pass takes part in it; work added during a pass starts in the next frame.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  static Scheduler& instance();

  void update(float dt);
  // The pass in progress (callbacks, then actions, each frame), or 0 between passes. Work added
  // during a pass waits for the next one, whichever node it belongs to.
  uint64_t currentPass() const { return inPass_ ? pass_ : 0; }
  // Whether the action pass is in progress: what is asked for now (an action's callback, a
  // timeline event) first takes its time in the next frame.
  bool inActionPass() const { return inPass_ && actionPass_; }

 private:
  friend class Node;
  void add(Node* node);
  void remove(Node* node);
  // Runs `work` on every registered node that is running and not paused at the pass start.
  void runPass(float dt, void (Node::*work)(float));

  std::vector<Node*> nodes_;
  uint64_t pass_ = 0;
  bool inPass_ = false;
  bool actionPass_ = false;
};

}  // namespace engine
