// Network pacing: on the headless host an answer runs a fixed number of frames after its request,
// however early or late its transfer ends in real time; live, it runs at the next drain.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/platform/network_pacing.h"

using namespace engine;

namespace {

class NetworkPacingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    pacing().setDelayFrames(0);
    MainThreadQueue::instance().drain();
  }
  static NetworkPacing& pacing() { return NetworkPacing::instance(); }
  // One frame as the headless host runs it: pacing first, then the frame's drain.
  void frame() {
    ++frame_;
    pacing().beforeFrame();
    MainThreadQueue::instance().drain();
  }
  int frame_ = 0;
};

TEST_F(NetworkPacingTest, PacedAnswerRunsInTheFrameItIsDueWhateverTheRealTime) {
  pacing().setDelayFrames(3);
  frame();  // the request is made during frame 1
  std::vector<int> ranIn;
  const NetworkPacing::Ticket early = pacing().begin();
  const NetworkPacing::Ticket late = pacing().begin();
  pacing().finish(early, [&] { ranIn.push_back(frame_); });  // ends at once
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pacing().finish(late, [&] { ranIn.push_back(-frame_); });
  });
  frame();
  frame();
  EXPECT_TRUE(ranIn.empty()) << "held until it is due";
  frame();  // frame 4 waits for the late one
  worker.join();
  EXPECT_EQ(ranIn, (std::vector<int>{4, -4}));
}

TEST_F(NetworkPacingTest, ASlowerNetworkDelaysOnlyTheRequestsMadeAfterIt) {
  pacing().setDelayFrames(3);
  frame();  // requests made during frame 1
  std::vector<int> ranIn;
  const NetworkPacing::Ticket before = pacing().begin();
  pacing().setDelayForLaterRequests(10);
  const NetworkPacing::Ticket after = pacing().begin();
  pacing().finish(after, [&] { ranIn.push_back(-frame_); });
  pacing().finish(before, [&] { ranIn.push_back(frame_); });
  while (frame_ < 12) frame();
  EXPECT_EQ(ranIn, (std::vector<int>{4, -11}));

  pacing().setDelayFrames(0);
  pacing().setDelayForLaterRequests(5);
  EXPECT_EQ(pacing().delayFrames(), 0) << "live stays live";
}

TEST_F(NetworkPacingTest, CancelledRequestIsNotWaitedFor) {
  pacing().setDelayFrames(1);
  const NetworkPacing::Ticket ticket = pacing().begin();
  pacing().cancel(ticket);
  const auto start = std::chrono::steady_clock::now();
  frame();
  frame();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(MainThreadQueue::instance().empty());
}

TEST_F(NetworkPacingTest, LiveAnswerRunsAtTheNextDrain) {
  bool ran = false;
  const NetworkPacing::Ticket ticket = pacing().begin();
  std::thread([&] { pacing().finish(ticket, [&] { ran = true; }); }).join();
  EXPECT_FALSE(ran);
  MainThreadQueue::instance().drain();
  EXPECT_TRUE(ran);
}

}  // namespace
