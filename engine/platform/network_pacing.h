// NetworkPacing: when the answers of network transfers (HTTP answers, download reports) reach
// the main thread.
//
// Live, on every device host: an answer is posted to the main-thread queue as soon as its
// transfer ends, and runs at the start of the next frame.
// Paced, on the headless host: an answer runs in the frame exactly `delayFrames` frames after
// the one in which its request was made, however loaded the machine is. Before each frame the
// host calls beforeFrame(), which waits in real time for every answer due in that frame; while it
// waits the virtual clock holds. Transfers end within their own time limits (transfer_worker.h),
// so the wait is bounded by them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace engine {

class NetworkPacing {
 public:
  using Ticket = uint64_t;

  static NetworkPacing& instance();

  // delayFrames >= 1 paces answers; 0 goes back to live delivery.
  void setDelayFrames(int delayFrames);
  int delayFrames() const;
  // While paced: the requests made from now on are answered `delayFrames` (at least 1) frames
  // after the one they are made in; those under way keep the frame they were given.
  void setDelayForLaterRequests(int delayFrames);

  // Main thread, when a request is made.
  Ticket begin();
  // Any thread, when the transfer has ended: `answer` will run on the main thread.
  void finish(Ticket ticket, std::function<void()> answer);
  // Main thread: the transfer was cancelled; nothing will come for this ticket.
  void cancel(Ticket ticket);
  // The host, before each frame: hands every answer due in the coming frame to the main-thread
  // queue, waiting for the ones whose transfer has not ended yet.
  void beforeFrame();
  // Whether an answer is still to come for a request made while paced.
  bool hasPending() const;

 private:
  struct Pending {
    uint64_t dueFrame = 0;
    bool finished = false;
    std::function<void()> answer;
  };

  mutable std::mutex mutex_;
  std::condition_variable finishedOne_;
  int delayFrames_ = 0;
  uint64_t frame_ = 0;  // frames begun since pacing started
  Ticket nextTicket_ = 1;
  std::map<Ticket, Pending> pending_;  // paced only
};

}  // namespace engine
