// SettingsStore: the persistent typed key-value store (bool, int, float, string).
//
// Reads are served from memory; every write is durable on its own (SQLite, write-ahead log,
// synchronous commit) before the setter returns. The host opens the shared instance on a file in
// the writable directory before the game starts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
 public:
  using Value = std::variant<bool, int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // The instance the game uses; opened by the host.
  static SettingsStore& shared();

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (creating if needed) the database file and loads every value into memory.
  // On failure logs, keeps working in memory only, and returns false.
  bool open(const std::string& path);
  void close();
  bool isOpen() const;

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

 private:
  struct Database;
  void write(const std::string& key, Value value);

  std::map<std::string, Value> values_;
  std::unique_ptr<Database> db_;
};

// "key type value", as --print-settings prints it.
std::string formatSettingsEntry(const SettingsStore::Entry& entry);

}  // namespace engine
