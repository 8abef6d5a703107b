// SettingsWriter: the settings store's thread of its own, which commits the store's writes to
// its file off the main thread, in the order they were made.
//
// The store hands over batches (one write, a transaction's writes, or a clear). The writer takes
// everything queued when it wakes and commits it as one database transaction, so a file left by
// a crash holds the store as it was after some batch handed over, never a part of one; and a slow
// disk sync holds up no frame: the batches queued while it runs go together in the next commit.
// flush() waits for everything handed over so far. What a commit met (the keys that failed, the
// lines to log) comes back through takeReports(), read by the store's own thread: nothing here
// logs, since the log is the main thread's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/settings_store.h"

namespace engine {

struct SettingsBatch {
  bool clearFirst = false;  // every value went before these were written
  std::map<std::string, SettingsStore::Value> values;
  SettingsStore::Durability durability = SettingsStore::Durability::SurvivesProcessKill;

  // Takes in a batch handed over after this one: its values win, and its clear drops what came
  // before. The whole is as durable as its most durable part.
  void append(SettingsBatch later);
};

// What one commit did, for the store to take in.
struct SettingsCommitReport {
  std::vector<std::string> keys;  // written by the commit (a clear names none)
  bool committed = false;
  std::vector<std::string> logLines;
};

class SettingsWriter {
 public:
  // Runs on the writer's thread: writes the batch as one transaction and says whether it
  // landed, adding any line to log to `logLines`.
  using Commit =
      std::function<bool(const SettingsBatch& batch, std::vector<std::string>& logLines)>;

  explicit SettingsWriter(Commit commit);
  // Commits everything handed over, then stops.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  void post(SettingsBatch batch);
  // Returns once every batch handed over so far has been committed, or has failed.
  void flush();
  // The reports of the commits since the last call, oldest first.
  std::vector<SettingsCommitReport> takeReports();

 private:
  void run();

  Commit commit_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<SettingsBatch> queue_;
  std::vector<SettingsCommitReport> reports_;
  bool committing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace engine
