#include "engine/platform/network_pacing.h"

#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine {

namespace {

// A transfer that outlives every time limit is a bug; the host stops waiting rather than hang.
constexpr std::chrono::seconds kLongestWait{120};

}  // namespace

NetworkPacing& NetworkPacing::instance() {
  static NetworkPacing pacing;
  return pacing;
}

void NetworkPacing::setDelayFrames(int delayFrames) {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    delayFrames_ = delayFrames > 0 ? delayFrames : 0;
    frame_ = 0;
    if (delayFrames_ > 0) {
      // Answers waiting for a frame go out in the next frame rather than be lost.
      for (auto& [ticket, pending] : pending_) pending.dueFrame = 0;
    } else {
      // Live from now on: what has arrived goes out at the next drain, the rest when it ends.
      for (auto& [ticket, pending] : pending_) {
        if (pending.finished) ready.push_back(std::move(pending.answer));
      }
      pending_.clear();
    }
  }
  for (auto& answer : ready) MainThreadQueue::instance().post(std::move(answer));
}

int NetworkPacing::delayFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delayFrames_;
}

void NetworkPacing::setDelayForLaterRequests(int delayFrames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (delayFrames_ > 0) delayFrames_ = delayFrames > 0 ? delayFrames : 1;
}

NetworkPacing::Ticket NetworkPacing::begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  const Ticket ticket = nextTicket_++;
  // The request is made during frame_ (or between frames, before frame_ + 1 begins).
  if (delayFrames_ > 0) pending_[ticket].dueFrame = frame_ + static_cast<uint64_t>(delayFrames_);
  return ticket;
}

void NetworkPacing::finish(Ticket ticket, std::function<void()> answer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = pending_.find(ticket);
    if (found != pending_.end()) {
      found->second.finished = true;
      found->second.answer = std::move(answer);
      finishedOne_.notify_all();
      return;
    }
  }
  // Live (or paced before this ticket was begun): at once.
  MainThreadQueue::instance().post(std::move(answer));
}

void NetworkPacing::cancel(Ticket ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.erase(ticket);
  finishedOne_.notify_all();
}

void NetworkPacing::beforeFrame() {
  std::vector<std::function<void()>> due;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (delayFrames_ == 0 && pending_.empty()) return;
    ++frame_;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.dueFrame > frame_) {
        ++it;
        continue;
      }
      const Ticket ticket = it->first;
      const bool ended = finishedOne_.wait_for(lock, kLongestWait, [&] {
        auto again = pending_.find(ticket);
        return again == pending_.end() || again->second.finished;
      });
      auto again = pending_.find(ticket);
      if (again == pending_.end()) {
        it = pending_.upper_bound(ticket);
        continue;
      }
      if (!ended) {
        log("NET: an answer is still missing after %lld s; the frame goes on without it",
            static_cast<long long>(kLongestWait.count()));
        it = pending_.erase(again);
        continue;
      }
      due.push_back(std::move(again->second.answer));
      it = pending_.erase(again);
    }
  }
  for (auto& answer : due) MainThreadQueue::instance().post(std::move(answer));
}

bool NetworkPacing::hasPending() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

}  // namespace engine
