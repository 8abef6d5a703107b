// WorkerPool: a few threads that run independent jobs off the main thread, in the order they
// were posted (picture decoding). A job touches no engine state; it hands its result back
// through a future or the main-thread queue. The pool finishes every posted job before it goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> job);
  // Returns once every job posted so far has run.
  void waitUntilIdle();
  // The same, giving up after `limit`; whether the pool is idle.
  bool waitUntilIdleFor(std::chrono::nanoseconds limit);
  int threads() const { return static_cast<int>(threads_.size()); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  int running_ = 0;  // jobs taken from the queue and not yet finished
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
