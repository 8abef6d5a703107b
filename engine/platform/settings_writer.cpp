/*
 * Batches queue up under one mutex; a single thread merges those waiting, commits them with the
 * lock released, then files a report. post() returns without waiting for the commit, while flush()
 * sleeps until it is done. Destruction drains the queue before joining.
 */
#include "engine/platform/settings_writer.h"

#include <utility>

namespace engine {

using Durability = SettingsStore::Durability;

void SettingsBatch::append(SettingsBatch later) {
  // The flag must carry over, or values already in the file would outlive the clear: {a=1}, then a
  // clear with {b=2}, merges to a clear with {b=2}.
  if (later.clearFirst) {
    clearFirst = true;
    values.clear();
  }
  for (auto& [key, value] : later.values) values.insert_or_assign(key, std::move(value));
  if (later.durability == Durability::SurvivesPowerLoss) durability = later.durability;
}

SettingsWriter::SettingsWriter(Commit commit)
    : commit_(std::move(commit)), thread_([this] { run(); }) {}

SettingsWriter::~SettingsWriter() {
  {
    // Without the lock, run() could miss the notify between its test and its sleep, hanging
    // join().
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void SettingsWriter::post(SettingsBatch batch) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(batch));
  }
  work_.notify_one();
}

void SettingsWriter::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough: run() empties it before committing.
  done_.wait(lock, [this] { return queue_.empty() && !committing_; });
}

std::vector<SettingsCommitReport> SettingsWriter::takeReports() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(reports_, {});
}

void SettingsWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with everything committed
    // Everything queued goes in one commit: one sync however many batches waited for it.
    SettingsBatch batch = std::move(queue_.front());
    queue_.pop_front();
    while (!queue_.empty()) {
      batch.append(std::move(queue_.front()));
      queue_.pop_front();
    }
    committing_ = true;
    lock.unlock();
    SettingsCommitReport report;
    for (const auto& [key, value] : batch.values) report.keys.push_back(key);
    report.committed = commit_(batch, report.logLines);
    lock.lock();
    committing_ = false;
    // Filed under the lock before waking flush(), whose caller can then take it.
    reports_.push_back(std::move(report));
    done_.notify_all();
  }
}

}  // namespace engine
