/*
 * Runs posted jobs on a fixed set of threads that take them from one queue in posting order. The
 * mutex guards the queue, the running count and the stop flag; wake_ signals work or stopping,
 * idle_ a finished job. Destruction lets queued jobs finish before joining.
 */
#include "engine/core/worker_pool.h"

#include <cassert>

namespace engine {

WorkerPool::WorkerPool(int threads) {
  assert(threads > 0 && "a worker pool needs a thread");
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

bool WorkerPool::waitUntilIdleFor(std::chrono::nanoseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted under the lock that took the job, so a waiter can't see an empty queue and mistake
      // it for idle.
      ++running_;
    }
    // Runs unlocked, so a job may itself post.
    job();
    job = nullptr;  // what the job holds goes before it counts as done
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }
}

}  // namespace engine
