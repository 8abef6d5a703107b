#include "engine/platform/settings_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <bit>
#include <cassert>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/settings_writer.h"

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

namespace fs = std::filesystem;
using Value = SettingsStore::Value;
using Entry = SettingsStore::Entry;
using Durability = SettingsStore::Durability;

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

// How a connection shares the file. Shared is the usual mode; a connection for this process
// alone keeps the write-ahead log's index in its own memory, so it can still read (and try to
// write) a store whose shared-memory file cannot be made, as on a full disk.
enum class Locking { Shared, ProcessAlone };

// The open database file and the statements every write reuses.
struct SettingsStore::Database {
  std::string path;
  Locking locking;
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteAll = nullptr;
  int failure = SQLITE_OK;                                 // primary code of the first failure
  bool quiet = false;                                      // a try whose failure is not news
  bool foreignTable = false;                               // a "settings" table of another shape
  Durability synchronous = Durability::SurvivesPowerLoss;  // what its commits survive now
  // Where failures are reported while the writer's thread uses the connection (the log is the
  // main thread's); null: logged at once.
  std::vector<std::string>* deferredLog = nullptr;

  Database(std::string file, Locking mode) : path(std::move(file)), locking(mode) {}
  ~Database() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(deleteAll);
    sqlite3_close(handle);
  }

  // Whether the file itself is beyond use (not a database, damaged, or another program's), as
  // opposed to a store that cannot be reached now (a lock, a full disk, a missing directory).
  bool unreadable() const {
    return failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT || foreignTable;
  }

  // Logs the connection's last error when rc is not the expected code.
  bool succeeded(int rc, int expected, const char* what) {
    if (rc == expected) return true;
    if (failure == SQLITE_OK) failure = rc & 0xff;
    if (quiet) return false;
    const std::string line = std::string("SETTINGS: ") + what + " failed for " + path + ": " +
                             (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
    if (deferredLog) {
      deferredLog->push_back(line);
    } else {
      log("%s", line.c_str());
    }
    return false;
  }

  bool exec(const char* sql, const char* what) {
    return succeeded(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK, what);
  }

  bool prepare(const char* sql, sqlite3_stmt** statement) {
    int rc = sqlite3_prepare_v2(handle, sql, -1, statement, nullptr);
    // The table was there already (CREATE ... IF NOT EXISTS left it) without our columns.
    if (rc == SQLITE_ERROR) foreignTable = true;
    return succeeded(rc, SQLITE_OK, "prepare");
  }

  bool connect() {
    int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (!succeeded(rc, SQLITE_OK, "open")) return false;
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // Before the first read, or the connection has already asked for shared memory.
    if (locking == Locking::ProcessAlone && !exec("PRAGMA locking_mode=EXCLUSIVE", "locking mode"))
      return false;
    // The table and statements come first: a file that is not ours fails there, before the
    // journal mode is switched in its header.
    return exec(kSchema, "create table") && prepare(kUpsert, &upsert) &&
           prepare(kDeleteAll, &deleteAll) && useWriteAheadLog() &&
           exec("PRAGMA synchronous=FULL", "synchronous");
  }

  // Sets how the next commit is written, between transactions. With the write-ahead log, FULL
  // syncs the log on every commit, so a write that returned survives power loss as well as a
  // killed process; NORMAL only writes the log, which the operating system keeps when the
  // process dies, and syncs it at checkpoints. A FULL commit syncs the NORMAL ones before it.
  bool commitSurviving(Durability durability) {
    if (durability == synchronous) return true;
    const bool full = durability == Durability::SurvivesPowerLoss;
    if (!exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", "synchronous"))
      return false;
    synchronous = durability;
    return true;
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
      failure = SQLITE_CANTOPEN;
    }
    return wal;
  }

  bool loadInto(std::map<std::string, Value>& values) {
    sqlite3_stmt* statement = nullptr;
    if (!prepare(kSelectAll, &statement)) return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      std::string key = columnText(statement, 0);
      std::string type = columnText(statement, 1);
      if (std::optional<Value> value = rowValue(type, statement, 2)) {
        values[key] = std::move(*value);
      } else {
        log("SETTINGS: skipping key \"%s\" of %s: not a valid %s value", printableText(key).c_str(),
            path.c_str(), printableText(type).c_str());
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

  // Runs a prepared statement once; outside a transaction, autocommit makes it one durable
  // transaction.
  bool run(sqlite3_stmt* statement, const char* what) {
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

  // Writes a batch in one transaction: a clear first if it asks, then its values. On any
  // failure nothing of it is kept.
  bool commitBatch(const SettingsBatch& batch) {
    bool stored = commitSurviving(batch.durability) && exec("BEGIN IMMEDIATE", "begin");
    if (batch.clearFirst) stored = stored && run(deleteAll, "clear");
    for (const auto& [key, value] : batch.values) stored = stored && store(key, value);
    stored = stored && exec("COMMIT", "commit");
    // SQLite ends some failed transactions itself (a full disk); end any it left open.
    if (!stored && !sqlite3_get_autocommit(handle)) {
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return stored;
  }
};

namespace {

// A connection to the store at `path` with its values loaded, or why there is none.
struct Attempt {
  std::unique_ptr<SettingsStore::Database> db;
  bool unreadable = false;
};

Attempt attemptOpen(const std::string& path, std::map<std::string, Value>& loaded) {
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    log("SETTINGS: %s is not a file", path.c_str());
    return {nullptr, true};
  }
  for (Locking locking : {Locking::Shared, Locking::ProcessAlone}) {
    if (locking == Locking::ProcessAlone) {
      log("SETTINGS: opening %s again for this process alone", path.c_str());
    }
    auto db = std::make_unique<SettingsStore::Database>(path, locking);
    loaded.clear();
    if (db->connect() && db->loadInto(loaded)) return {std::move(db), false};
    if (db->unreadable()) return {nullptr, true};
  }
  return {};
}

// `path` as the file of an SQLite URI with `query`: every byte but letters, digits and "/._-"
// percent-encoded, so no "?" or "#" in a folder's name is taken for part of the query.
std::string uriOf(const std::string& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '.' || c == '_' || c == '-') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri + "?" + query;
}

// Reads a store that cannot be written, as it stands, and keeps no connection. Through its
// write-ahead log where SQLite can read one without writing (the log's index file is beside it);
// else, with no log beside it, as a file that nothing changes. False (logged) when neither reads.
bool loadReadOnly(const std::string& path, std::map<std::string, Value>& loaded) {
  std::error_code ec;
  const bool hasLog = fs::exists(path + "-wal", ec);
  for (const char* query : {"mode=ro", "immutable=1"}) {
    const bool lastTry = hasLog || std::string_view(query) == "immutable=1";
    SettingsStore::Database db(path, Locking::Shared);
    db.quiet = !lastTry;
    loaded.clear();
    const int rc = sqlite3_open_v2(uriOf(path, query).c_str(), &db.handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (db.succeeded(rc, SQLITE_OK, "open") && db.loadInto(loaded)) return true;
    if (lastTry) return false;
  }
  return false;
}

// Why the store at `path` cannot be written (or made), or empty when it can: the file and its
// folder, which holds the write-ahead log, must both take writes. Asked as the effective user.
std::string whyNotWritable(const std::string& path) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  for (const std::string& place : {folder, exists ? path : std::string()}) {
    if (!place.empty() && faccessat(AT_FDCWD, place.c_str(), W_OK, AT_EACCESS) != 0) {
      return place + ": " + std::strerror(errno);
    }
  }
  return {};
}

// "20261223T224712Z": the UTC time, for the name of a store kept aside.
std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames an unreadable store (and its log files) to a free "PATH.unreadable-STAMP" name, kept
// for a support request. False, logged, when it cannot be renamed.
bool moveAside(const std::string& path) {
  const std::string base = path + ".unreadable-" + timeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    log("SETTINGS: cannot move %s aside: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  log("SETTINGS: %s could not be read; moved it to %s", path.c_str(), aside.c_str());
  return true;
}

// Equal as the store keeps them: floats by their bits (a -0 is not a 0), every NaN alike
// (the file keeps a NaN as NULL).
bool sameStoredValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
  }
  return a == b;
}

}  // namespace

SettingsStore& SettingsStore::shared() {
  static SettingsStore store;
  return store;
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
  close();
}

bool SettingsStore::open(const std::string& path) {
  close();
  readOnly_ = false;
  std::map<std::string, Value> loaded;
  if (const std::string why = whyNotWritable(path); !why.empty()) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      log("SETTINGS: cannot make %s (%s); keeping settings in memory only", path.c_str(),
          why.c_str());
      return false;
    }
    log("SETTINGS: %s cannot be written (%s); its settings are read, changes stay in memory",
        path.c_str(), why.c_str());
    return openReadOnly(path);
  }
  Attempt attempt = attemptOpen(path, loaded);
  if (attempt.unreadable && moveAside(path)) {
    attempt = attemptOpen(path, loaded);
    if (attempt.db) log("SETTINGS: started a fresh store at %s", path.c_str());
  }
  if (!attempt.db) {
    log("SETTINGS: keeping settings in memory only");
    return false;
  }
  values_ = std::move(loaded);
  db_ = std::move(attempt.db);
  unsaved_.clear();
  // From here on only the writer's thread uses the connection, until close() has stopped it.
  Database* db = db_.get();
  writer_ = std::make_unique<SettingsWriter>(
      [this, db](const SettingsBatch& batch, std::vector<std::string>& logLines) {
        db->deferredLog = &logLines;
        const bool committed = db->commitBatch(batch);
        db->deferredLog = nullptr;
        if (committed && batch.durability == Durability::SurvivesPowerLoss) ++syncs_;
        return committed;
      });
  return true;
}

bool SettingsStore::openReadOnly(const std::string& path) {
  close();
  std::map<std::string, Value> loaded;
  if (!loadReadOnly(path, loaded)) {
    log("SETTINGS: keeping settings in memory only");
    readOnly_ = false;
    return false;
  }
  values_ = std::move(loaded);
  unsaved_.clear();
  readOnly_ = true;
  return true;
}

void SettingsStore::close() {
  assert(transactionDepth_ == 0 && "close inside a settings transaction");
  if (writer_) {
    writer_->flush();
    takeReports();
    writer_.reset();
  }
  db_.reset();
  held_.clear();
}

bool SettingsStore::isOpen() const {
  return db_ != nullptr;
}

void SettingsStore::flush() {
  if (writer_) writer_->flush();
  takeReports();
}

void SettingsStore::takeReports() {
  if (!writer_) return;
  for (const SettingsCommitReport& report : writer_->takeReports()) {
    for (const std::string& line : report.logLines) log("%s", line.c_str());
    if (report.committed) {
      for (const std::string& key : report.keys) unsaved_.erase(key);
      continue;
    }
    if (report.keys.size() > 1) {
      log("SETTINGS: %zu grouped writes kept in memory only", report.keys.size());
    }
    unsaved_.insert(report.keys.begin(), report.keys.end());
  }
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

bool SettingsStore::fileHolds(const std::string& key, const Value& value) const {
  auto found = values_.find(key);
  return found != values_.end() && sameStoredValue(found->second, value) && !unsaved_.count(key) &&
         !held_.count(key);
}

void SettingsStore::write(const std::string& key, Value value) {
  takeReports();
  // An unchanged value costs no commit; one whose last write failed is written again.
  if (writer_ && fileHolds(key, value)) return;
  values_[key] = value;
  if (!writer_) return;
  if (transactionDepth_ > 0) {
    held_.insert(key);
    return;
  }
  // A failed commit is reported back by the writer; memory keeps the new value either way.
  SettingsBatch batch{.durability = durabilityOf(key)};
  batch.values.emplace(key, std::move(value));
  writer_->post(std::move(batch));
  ++commitsAsked_;
}

void SettingsStore::transaction(const std::function<void()>& writes) {
  ++transactionDepth_;
  writes();
  if (--transactionDepth_ == 0) commitHeldWrites();
}

void SettingsStore::commitHeldWrites() {
  std::set<std::string> keys = std::move(held_);
  held_.clear();
  if (!writer_ || keys.empty()) return;
  // The commit is as durable as its most durable key.
  SettingsBatch batch;
  for (const std::string& key : keys) {
    batch.values.emplace(key, values_.at(key));
    if (durabilityOf(key) == Durability::SurvivesPowerLoss)
      batch.durability = Durability::SurvivesPowerLoss;
  }
  writer_->post(std::move(batch));
  ++commitsAsked_;
}

void SettingsStore::setDurability(const std::string& key, Durability durability) {
  if (durability == Durability::SurvivesProcessKill) {
    survivesProcessKillOnly_.insert(key);
  } else {
    survivesProcessKillOnly_.erase(key);
  }
}

SettingsStore::Durability SettingsStore::durabilityOf(const std::string& key) const {
  return survivesProcessKillOnly_.count(key) ? Durability::SurvivesProcessKill
                                             : Durability::SurvivesPowerLoss;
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
  takeReports();
  if (writer_) {
    writer_->post({.clearFirst = true, .durability = Durability::SurvivesPowerLoss});
    ++commitsAsked_;
  }
  values_.clear();
  unsaved_.clear();
  held_.clear();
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
    // Stored texts come from outside (a server's documents): shown escaped, one line each.
    std::string operator()(const std::string& s) const { return printableText(s); }
  };
  return printableText(entry.key) + " " + typeName(entry.value) + " " +
         std::visit(Formatter{}, entry.value);
}

}  // namespace engine
