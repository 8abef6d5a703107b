// SettingsStore: the persistent typed key-value store (bool, int, float, string).
//
// Reads are served from memory, and a value read after a write is the written one. Every write
// that changes a value goes to the store's writer thread (settings_writer.h), which commits it
// to the file (SQLite, write-ahead log) in the order of the writes, on its own or with those
// queued beside it, as one transaction: synced to the disk, or for a key declared to need less,
// only handed to the operating system. No frame waits for the disk; a process killed loses at
// most the writes of its last moments (the writer's queue), never part of a transaction. The
// host opens the shared instance on a file in the writable directory before the game starts.
// See docs/settings-store.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class SettingsWriter;

class SettingsStore {
 public:
  using Value = std::variant<bool, int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  // What a committed write of a key survives.
  enum class Durability {
    SurvivesPowerLoss,    // its commit is synced to the disk; every key's default
    SurvivesProcessKill,  // left in the operating system's cache: lost only with the machine
  };

  // The instance the game uses; opened by the host.
  static SettingsStore& shared();

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (creating if needed) the database file and loads every value into memory. A file that
  // is not a readable store is moved aside (renamed with a time stamp) and a fresh one started.
  // A store that cannot be written (its file or folder read-only) is read as openReadOnly does.
  // On failure logs, keeps working in memory only, and returns false.
  bool open(const std::string& path);
  // Loads every value of an existing store without writing anything, the file and its folder
  // left as they are; later writes stay in memory. False (logged) when it cannot be read.
  bool openReadOnly(const std::string& path);
  // Commits every write made so far, then closes the file; the values stay in memory.
  void close();
  // A file takes the writes.
  bool isOpen() const;
  // The values came from a file that takes no writes: every change stays in memory.
  bool isReadOnly() const { return readOnly_; }

  bool getBool(const std::string& key, bool fallback = false) const;
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);

  bool contains(const std::string& key) const;
  // Every entry, sorted by key.
  std::vector<Entry> entries() const;
  // Removes every value (memory and file); used by tests and the first run of a fresh profile.
  void clear();

  // Runs `writes` with their commits held back: the values they change go to the writer together
  // when `writes` returns, and land in one transaction (one sync), whole or not at all. Reads
  // inside already see the new values. A transaction inside another joins it.
  void transaction(const std::function<void()>& writes);
  // Returns once every write made so far is committed to the file (or has failed, logged).
  void flush();

  // Declares what `key`'s writes must survive; kept across open, close and clear. A commit
  // that holds any key of the default durability is synced whole.
  void setDurability(const std::string& key, Durability durability);

  // Commits synced to the disk since the store was made, each one sync of the log: the writes
  // of one commit of which one (or a clear) must survive power loss. For benchmarks and tests.
  std::uint64_t syncs() const { return syncs_; }
  // Commits asked of the writer since the store was made: a write on its own, a transaction's
  // writes or a clear (the writer may join those that wait together). For tests.
  std::uint64_t commitsAsked() const { return commitsAsked_; }

  // The file behind the store; opaque outside settings_store.cpp.
  struct Database;

 private:
  void write(const std::string& key, Value value);
  void commitHeldWrites();
  // Takes in what the writer's commits met: keys whose write failed, lines to log.
  void takeReports();
  // Whether the file is known to hold `value` under `key`.
  bool fileHolds(const std::string& key, const Value& value) const;
  Durability durabilityOf(const std::string& key) const;

  std::map<std::string, Value> values_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<SettingsWriter> writer_;  // the only user of db_ while the store is open
  std::set<std::string> unsaved_;  // keys whose last write failed: memory is ahead of the file
  std::set<std::string> held_;     // keys changed inside the transaction in progress
  std::set<std::string> survivesProcessKillOnly_;
  int transactionDepth_ = 0;
  std::atomic<std::uint64_t> syncs_ = 0;  // counted by the writer
  std::uint64_t commitsAsked_ = 0;
  bool readOnly_ = false;
};

// "key type value", as --print-settings prints it.
std::string formatSettingsEntry(const SettingsStore::Entry& entry);

}  // namespace engine
