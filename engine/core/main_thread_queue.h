// MainThreadQueue: the one door from other threads (HTTP, downloads, JNI) to the main thread.
// Any thread may post; the frame loop drains the queue first thing in every frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  static MainThreadQueue& instance();

  void post(std::function<void()> task);
  // Runs every task posted before the call, in posting order; tasks posted meanwhile wait.
  void drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
