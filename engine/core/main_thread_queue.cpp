/*
 * Gathers tasks under a mutex and runs them in batches on the thread that calls drain.
 */
#include "engine/core/main_thread_queue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping lets tasks run with the mutex released, so one may call post without deadlock.
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.empty();
}

}  // namespace engine
