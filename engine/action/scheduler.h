// Scheduler: advances every node's scheduled callbacks, then its actions, once per frame.
//
// Nodes register themselves when they get their first action or callback. Each frame the
// scheduler takes the registered nodes that are running and not paused and, for each, runs the
// callbacks that are due and steps its actions by the frame interval. Work added during the
// update starts in the next frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  static Scheduler& instance();

  void update(float dt);
  std::size_t registeredNodes() const { return nodes_.size(); }

 private:
  friend class Node;
  void add(Node* node);
  void remove(Node* node);

  std::vector<Node*> nodes_;
};

}  // namespace engine
