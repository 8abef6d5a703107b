#include "engine/platform/settings_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <variant>

#include "engine/core/log.h"

namespace engine {
namespace {

// One row per key; the value column has no declared type so SQLite keeps the stored class
// (INTEGER, REAL, TEXT) as bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL,"
    " value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";
constexpr const char* kDeleteAll = "DELETE FROM settings";
// A second process (a tool, a test) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 1000;

using Value = SettingsStore::Value;

const char* typeName(const Value& value) {
  static constexpr const char* kNames[] = {"bool", "int", "float", "string"};
  return kNames[value.index()];
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// The stored value of a row, or nothing when the row does not hold what its type says.
std::optional<Value> rowValue(const std::string& type, sqlite3_stmt* statement, int column) {
  int storage = sqlite3_column_type(statement, column);
  if (type == "bool" && storage == SQLITE_INTEGER) {
    return Value(sqlite3_column_int64(statement, column) != 0);
  }
  if (type == "int" && storage == SQLITE_INTEGER) {
    sqlite3_int64 n = sqlite3_column_int64(statement, column);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return {};
    return Value(static_cast<int>(n));
  }
  if (type == "float") {
    // SQLite stores a NaN as NULL.
    if (storage == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
    if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
      return Value(static_cast<float>(sqlite3_column_double(statement, column)));
    }
  }
  if (type == "string" && storage == SQLITE_TEXT) return Value(columnText(statement, column));
  return {};
}

}  // namespace

// The open database file and the statements every write reuses.
struct SettingsStore::Database {
  std::string path;
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteAll = nullptr;

  explicit Database(std::string file) : path(std::move(file)) {}
  ~Database() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(deleteAll);
    sqlite3_close(handle);
  }

  // Logs the connection's last error when rc is not the expected code.
  bool succeeded(int rc, int expected, const char* what) const {
    if (rc == expected) return true;
    log("SETTINGS: %s failed for %s: %s", what, path.c_str(),
        handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
    return false;
  }

  bool connect() {
    int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (!succeeded(rc, SQLITE_OK, "open")) return false;
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // The table and statements come first: a file that is not ours fails there, before the
    // journal mode is switched in its header. FULL syncs the log on every commit, so a write
    // that returned survives power loss as well as a killed process.
    return succeeded(sqlite3_exec(handle, kSchema, nullptr, nullptr, nullptr), SQLITE_OK,
                     "create table") &&
           succeeded(sqlite3_prepare_v2(handle, kUpsert, -1, &upsert, nullptr), SQLITE_OK,
                     "prepare") &&
           succeeded(sqlite3_prepare_v2(handle, kDeleteAll, -1, &deleteAll, nullptr), SQLITE_OK,
                     "prepare") &&
           useWriteAheadLog() &&
           succeeded(sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr),
                     SQLITE_OK, "synchronous");
  }

  // The pragma answers with the mode in effect, which stays "delete" where WAL is impossible.
  bool useWriteAheadLog() {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    bool wal = rc == SQLITE_ROW && columnText(statement, 0) == "wal";
    sqlite3_finalize(statement);
    if (!wal && succeeded(rc, SQLITE_ROW, "journal_mode")) {
      log("SETTINGS: %s cannot use a write-ahead log", path.c_str());
    }
    return wal;
  }

  bool loadInto(std::map<std::string, Value>& values) const {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, kSelectAll, -1, &statement, nullptr);
    if (!succeeded(rc, SQLITE_OK, "prepare")) return false;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      std::string key = columnText(statement, 0);
      std::string type = columnText(statement, 1);
      if (std::optional<Value> value = rowValue(type, statement, 2)) {
        values[key] = std::move(*value);
      } else {
        log("SETTINGS: skipping key \"%s\" of %s: not a valid %s value", key.c_str(), path.c_str(),
            type.c_str());
      }
    }
    sqlite3_finalize(statement);
    return succeeded(rc, SQLITE_DONE, "load");
  }

  int bindText(int index, const std::string& text) {
    return sqlite3_bind_text64(upsert, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  int bindValue(const Value& value) {
    struct Binder {
      Database& db;
      int operator()(bool b) const { return sqlite3_bind_int(db.upsert, 3, b ? 1 : 0); }
      int operator()(int n) const { return sqlite3_bind_int(db.upsert, 3, n); }
      int operator()(float f) const { return sqlite3_bind_double(db.upsert, 3, f); }
      int operator()(const std::string& s) const { return db.bindText(3, s); }
    };
    return std::visit(Binder{*this}, value);
  }

  // Runs a prepared statement once; autocommit makes it one durable transaction.
  bool run(sqlite3_stmt* statement, const char* what) const {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return succeeded(rc, SQLITE_DONE, what);
  }

  bool store(const std::string& key, const Value& value) {
    int rc = bindText(1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert, 2, typeName(value), -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = bindValue(value);
    if (rc == SQLITE_OK) return run(upsert, "write");
    sqlite3_clear_bindings(upsert);
    return succeeded(rc, SQLITE_OK, "bind");
  }
};

SettingsStore& SettingsStore::shared() {
  static SettingsStore store;
  return store;
}

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

bool SettingsStore::open(const std::string& path) {
  close();
  auto db = std::make_unique<Database>(path);
  std::map<std::string, Value> loaded;
  if (!db->connect() || !db->loadInto(loaded)) {
    log("SETTINGS: keeping settings in memory only");
    return false;
  }
  values_ = std::move(loaded);
  db_ = std::move(db);
  return true;
}

void SettingsStore::close() {
  db_.reset();
}

bool SettingsStore::isOpen() const {
  return db_ != nullptr;
}

namespace {

// A value stored under another type reads as the caller's fallback.
template <typename T>
T storedOr(const std::map<std::string, Value>& values, const std::string& key, T fallback) {
  auto found = values.find(key);
  if (found == values.end()) return fallback;
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : fallback;
}

}  // namespace

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
  return storedOr(values_, key, fallback);
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
  return storedOr(values_, key, fallback);
}

float SettingsStore::getFloat(const std::string& key, float fallback) const {
  return storedOr(values_, key, fallback);
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
  return storedOr(values_, key, fallback);
}

void SettingsStore::setBool(const std::string& key, bool value) {
  write(key, value);
}
void SettingsStore::setInt(const std::string& key, int value) {
  write(key, value);
}
void SettingsStore::setFloat(const std::string& key, float value) {
  write(key, value);
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
  write(key, value);
}

void SettingsStore::write(const std::string& key, Value value) {
  // A failed write is logged by store(); memory keeps the new value either way.
  if (db_) db_->store(key, value);
  values_[key] = std::move(value);
}

bool SettingsStore::contains(const std::string& key) const {
  return values_.count(key) != 0;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> all;
  all.reserve(values_.size());
  for (const auto& [key, value] : values_) all.push_back({key, value});
  return all;
}

void SettingsStore::clear() {
  if (db_) db_->run(db_->deleteAll, "clear");
  values_.clear();
}

std::string formatSettingsEntry(const SettingsStore::Entry& entry) {
  struct Formatter {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int n) const { return std::to_string(n); }
    std::string operator()(float f) const {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
      return buffer;
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return entry.key + " " + typeName(entry.value) + " " + std::visit(Formatter{}, entry.value);
}

}  // namespace engine
