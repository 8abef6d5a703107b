// Main-thread queue: posts from several threads all run, in posting order per thread, and
// only when the main thread drains the queue.
#include "engine/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(MainThreadQueueTest, PostsFromSeveralThreadsRunInOrderPerThreadWhenDrained) {
  MainThreadQueue queue;
  constexpr int kThreads = 6;
  constexpr int kPosts = 2000;
  std::vector<std::pair<int, int>> ran;  // touched by the draining thread only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&queue, &ran, t] {
      for (int i = 0; i < kPosts; ++i) queue.post([&ran, t, i] { ran.emplace_back(t, i); });
    });
  }
  // Drain while the threads are still posting, as the frame loop would.
  for (int frame = 0; frame < 50; ++frame) queue.drain();
  for (auto& thread : threads) thread.join();
  const std::size_t beforeLastDrain = ran.size();
  EXPECT_LE(beforeLastDrain, std::size_t{kThreads * kPosts});
  queue.drain();
  ASSERT_EQ(ran.size(), std::size_t{kThreads * kPosts});
  EXPECT_TRUE(queue.empty());

  std::vector<int> next(kThreads, 0);
  for (auto [thread, index] : ran) {
    ASSERT_EQ(index, next[thread]) << "thread " << thread;
    ++next[thread];
  }
}

TEST(MainThreadQueueTest, NothingRunsUntilDrainedAndPostsDuringADrainWait) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.post([&] {
    ran.push_back(1);
    queue.post([&] { ran.push_back(3); });
  });
  queue.post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(queue.empty());
  queue.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(queue.empty());
  queue.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace engine
