// Settings store: persistence of every type, defaults, the type rule, odd keys, open and write
// failures, and what a SIGKILL leaves: a prefix of the writes, whole transactions, every flushed
// write. Writes are committed by the store's writer thread; tests flush before they look at the
// file, its syncs or the failures the writer reports.
#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/disk_faults.h"
#include "support/unwritable_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = SettingsStore::Value;
using Entry = SettingsStore::Entry;

// A fresh directory per test and every log line written while the test runs.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // MB_TEST_TMP picks the parent directory, with the system's temporary directory as the fallback.
  // A fatal failure here keeps the test body from running.
  void SetUp() override {
    const char* base = std::getenv("MB_TEST_TMP");
    std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "settings-XXXXXX";
    // mkdtemp replaces the six X's inside the string itself, so the pattern must be a writable
    // buffer, and only after this call does it name the new directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The sink captures this fixture, so it must not stay registered longer than the fixture
    // lives; TearDown removes it by the id kept here.
    sink_ = addLogSink([this](const std::string& line) { logged_.push_back(line); });
  }
  void TearDown() override {
    removeLogSink(sink_);
    fs::remove_all(dir_);
  }

  std::string path() const { return dir_ / "settings.db"; }
  bool loggedSomething() const { return !logged_.empty(); }

  fs::path dir_;
  std::vector<std::string> logged_;
  int sink_ = 0;
};

// Picks the setter from the type the entry holds, so a table of mixed entries can be written in
// one loop. Each alternative has an exact overload, so an int 1 goes to setInt and never to
// setBool.
void setValue(SettingsStore& store, const Entry& entry) {
  struct Setter {
    SettingsStore& store;
    const std::string& key;
    void operator()(bool b) const { store.setBool(key, b); }
    void operator()(int n) const { store.setInt(key, n); }
    void operator()(float f) const { store.setFloat(key, f); }
    void operator()(const std::string& s) const { store.setString(key, s); }
  };
  std::visit(Setter{store, entry.key}, entry.value);
}

// Equal values of the same type; a NaN equals a NaN.
bool sameValue(const Value& a, const Value& b) {
  // The type check comes first because std::get<float>(b) below throws if b holds another type.
  if (a.index() != b.index()) return false;
  const float* fa = std::get_if<float>(&a);
  if (fa && std::isnan(*fa)) return std::isnan(std::get<float>(b));
  // Zero and minus zero count as equal here, so a test that cares about the sign of a zero has to
  // check it separately.
  return a == b;
}

void expectSameEntries(const std::vector<Entry>& actual, const std::vector<Entry>& expected) {
  // Equal sizes are required before the loop indexes both vectors. The fatal failure leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_TRUE(sameValue(actual[i].value, expected[i].value))
        << "at " << formatSettingsEntry(actual[i]) << ", expected "
        << formatSettingsEntry(expected[i]);
  }
}

// Sorted by key, as entries() returns them.
const std::vector<Entry> kEveryKind = {
    {"bool_false", false},
    {"bool_true", true},
    {"float_inf", -std::numeric_limits<float>::infinity()},
    {"float_max", std::numeric_limits<float>::max()},
    {"float_nan", std::numeric_limits<float>::quiet_NaN()},
    {"float_tenth", 0.1f},
    {"float_tiny", std::numeric_limits<float>::denorm_min()},
    {"int_max", INT_MAX},
    {"int_min", INT_MIN},
    {"int_zero", 0},
    {"string_empty", std::string()},
    {"string_null", std::string("NULL")},
    {"string_odd", std::string("it's \"quoted\"\n\t\xd0\xba\0tail", 21)},
};

// The first comparison checks what memory holds, the second what a new store object reads back
// from the file. Both rely on kEveryKind being in key order, so a new entry must be put in its
// sorted place.
TEST_F(SettingsStoreTest, EveryTypeSurvivesCloseAndReopen) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  for (const Entry& entry : kEveryKind) setValue(store, entry);
  expectSameEntries(store.entries(), kEveryKind);
  store.close();
  EXPECT_FALSE(store.isOpen());

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  expectSameEntries(reopened.entries(), kEveryKind);
  EXPECT_FALSE(loggedSomething());
}

TEST_F(SettingsStoreTest, MissingKeysReadAsTheDefault) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  EXPECT_FALSE(store.getBool("missing"));
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getFloat("missing"), 0.0f);
  EXPECT_EQ(store.getString("missing"), "");
  EXPECT_TRUE(store.getBool("missing", true));
  EXPECT_EQ(store.getInt("missing", 42), 42);
  EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
  // Checked after the eight reads above, so it also shows that reading a default does not create
  // the key.
  EXPECT_FALSE(store.contains("missing"));
}

// Reads every type from a key holding `stored`; only the stored type yields the stored value.
void expectOnlyItsOwnTypeReads(const SettingsStore& store, const std::string& key,
                               const Value& stored) {
  // Adds the stored entry to every failure message below, since the callers run this helper for
  // several values.
  SCOPED_TRACE(formatSettingsEntry({key, stored}));
  // The argument serves only for its type: holds(0) asks whether an int is stored, holds(0.0f)
  // whether a float is. Its value is ignored.
  auto holds = [&](auto value) { return std::holds_alternative<decltype(value)>(stored); };
  EXPECT_EQ(store.getBool(key, true), holds(true) ? std::get<bool>(stored) : true);
  // The default differs from the stored values, so a conversion would show: with the string "1"
  // stored, a parsed result would be 1, while the expected answer is -5.
  EXPECT_EQ(store.getInt(key, -5), holds(0) ? std::get<int>(stored) : -5);
  EXPECT_EQ(store.getFloat(key, 7.5f), holds(0.0f) ? std::get<float>(stored) : 7.5f);
  EXPECT_EQ(store.getString(key, "fallback"),
            holds(std::string()) ? std::get<std::string>(stored) : "fallback");
}

TEST_F(SettingsStoreTest, AValueReadAsAnotherTypeGivesTheCallersDefault) {
  // 1 and "1" are the values most likely to be mistaken for a bool or an int.
  const std::vector<Value> stored = {false, 1, 1.0f, std::string("1")};
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  for (const Value& value : stored) {
    // Every round writes the same key, so each value also has to replace one of a different type:
    // false, then 1, then 1.0f, then "1".
    setValue(store, {"key", value});
    expectOnlyItsOwnTypeReads(store, "key", value);
  }
  store.close();

  // The last write's type replaced the earlier ones in the file too.
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  expectSameEntries(reopened.entries(), {{"key", std::string("1")}});
  expectOnlyItsOwnTypeReads(reopened, "key", std::string("1"));
}

TEST_F(SettingsStoreTest, KeysWithQuotesAndOddCharactersAreStoredAsGiven) {
  // The key with an inner NUL is built with its length, 10, because the constructor from a plain
  // literal would stop after "nul". The 5000-character key covers length, and the empty string is
  // a key like the others.
  const std::vector<std::string> keys = {
      "",
      "it's",
      "\"double\"",
      "'); DROP TABLE settings; --",
      "%s%n%d",
      "with space\tand tab\nand newline",
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
      std::string("nul\0inside", 10),
      std::string(5000, 'k'),
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  // Each key is also its own value, so the same odd bytes pass through both the key and the value.
  for (const std::string& key : keys) store.setString(key, key);
  store.close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  // The count catches keys that merged into one, for example if a key were cut at its NUL or
  // quote.
  EXPECT_EQ(reopened.entries().size(), keys.size());
  // The default "absent" tells a missing key from a stored empty string, which matters for the
  // empty key, whose value is empty too.
  for (const std::string& key : keys) EXPECT_EQ(reopened.getString(key, "absent"), key);
}

TEST_F(SettingsStoreTest, ClearEmptiesMemoryAndFile) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  store.setInt("a", 1);
  store.setString("b", "two");
  store.clear();
  EXPECT_TRUE(store.entries().empty());
  // A write after clear shows that the store still works, and the reopened file must hold this
  // entry alone, without "a" or "b".
  store.setBool("after", true);
  store.close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  expectSameEntries(reopened.entries(), {{"after", true}});
}

// Puts something unusable where the store will look and returns the path to open.
struct BadFileCase {
  const char* name;
  // A plain function pointer is enough: the lambdas in the table capture nothing, so they convert
  // to it just as truncatedStore does.
  fs::path (*prepare)(const fs::path& dir);
};

fs::path writeFile(const fs::path& path, const std::string& contents) {
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before the path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// Bytes of a regular file; empty for anything else.
std::string contentsOf(const fs::path& path) {
  // With the error code a missing path gives an empty result instead of an exception.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the SQL over its own connection, creating the database if there is none, and closes it
// before returning. It hands the path back so that a table entry can be a single expression.
fs::path runSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return path;
}

// A real store cut in half: its header is sound, its pages are not.
fs::path truncatedStore(const fs::path& dir) {
  const fs::path file = dir / "s.db";
  {
    // The store lives in its own scope so that it is destroyed before the file is resized; cutting
    // a file that is still open would test something else.
    SettingsStore store;
    EXPECT_TRUE(store.open(file));
    // One transaction turns 300 writes into one commit. The values alone take 300 * 40 = 12000
    // bytes, so half of the file still contains the whole 100-byte SQLite header but loses pages
    // it refers to.
    store.transaction([&store] {
      for (int i = 0; i < 300; ++i)
        store.setString("key_" + std::to_string(i), std::string(40, 'v'));
    });
  }
  fs::resize_file(file, fs::file_size(file) / 2);
  return file;
}

// Each case fails at a different point: no SQLite header, part of one, a good header with pages
// missing, a path that is no file, and a sound database whose settings table has other columns.
const BadFileCase kUnreadableFiles[] = {
    {"garbage", [](const fs::path& d) { return writeFile(d / "s.db", std::string(8192, 'Z')); }},
    {"truncated_header", [](const fs::path& d) { return writeFile(d / "s.db", "SQLite format"); }},
    {"truncated_store", truncatedStore},
    {"directory",
     [](const fs::path& d) {
       // The file inside makes the directory non-empty, so it could not be replaced by simply
       // removing an empty directory.
       fs::create_directory(d / "s.db");
       writeFile(d / "s.db" / "inside", "kept");
       return d / "s.db";
     }},
    {"foreign_table",
     [](const fs::path& d) { return runSql(d / "s.db", "CREATE TABLE settings (x)"); }},
};

// Everything in `dir` whose name starts with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test
    // that does not search the rest.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class SettingsStoreUnreadableFileTest : public SettingsStoreTest,
                                        public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SettingsStoreUnreadableFileTest, IsMovedAsideAndAFreshStoreStarted) {
  const fs::path file = GetParam().prepare(dir_);
  // Contents and kind are recorded before open, because afterwards the same path names the fresh
  // store. For a directory the contents are empty and the kind is what tells it apart.
  const std::string contentsBefore = contentsOf(file);
  const bool wasDirectory = fs::is_directory(file);
  // Preparing a case may itself use a store, so only lines logged from here on count.
  logged_.clear();

  SettingsStore store;
  ASSERT_TRUE(store.open(file));
  EXPECT_TRUE(store.entries().empty());
  // Searching by prefix leaves the rest of the new name open. The original name "s.db" does not
  // match, so the fresh store is not counted.
  const std::vector<fs::path> aside = filesStartingWith(dir_, "s.db.unreadable-");
  // Fatal, because the checks below index aside[0].
  ASSERT_EQ(aside.size(), 1u) << "the unreadable store is kept for a support request";
  EXPECT_EQ(fs::is_directory(aside[0]), wasDirectory);
  EXPECT_EQ(contentsOf(aside[0]), contentsBefore);
  EXPECT_TRUE(anyLineHas(logged_, "moved it to " + aside[0].string()));
  EXPECT_TRUE(anyLineHas(logged_, "started a fresh store at " + file.string()));

  // The fresh store lasts: the next launch reads it and moves nothing.
  store.setString("later", "kept");
  store.close();
  SettingsStore next;
  ASSERT_TRUE(next.open(file));
  expectSameEntries(next.entries(), {{"later", std::string("kept")}});
  // Still one after the second open, so the fresh store was not itself taken for unreadable.
  EXPECT_EQ(filesStartingWith(dir_, "s.db.unreadable-").size(), 1u);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreUnreadableFileTest,
                         ::testing::ValuesIn(kUnreadableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AStoreThatCannotBeMadeLeavesMemoryOnly) {
  // Neither "no" nor "such" exists. Opening must fail without creating them, which the last check
  // of the test confirms.
  const fs::path file = dir_ / "no" / "such" / "s.db";
  SettingsStore store;
  // Written before any open, so this value exists in memory only and a failed open must not
  // discard it.
  store.setInt("before", 1);
  EXPECT_FALSE(store.open(file));
  EXPECT_TRUE(loggedSomething());
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(store.getInt("before"), 1) << "a failed open keeps what memory held";
  store.setString("later", "kept");
  EXPECT_EQ(store.getString("later"), "kept");
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// A folder that takes no writes (a read-only medium, another user's folder): the store there is
// read as it stands, with what a killed process left in its write-ahead log, and every change
// stays in memory, with one line that says so rather than a failed write per setter.
class SettingsStoreReadOnlyTest : public SettingsStoreTest,
                                  public ::testing::WithParamInterface<bool> {
 protected:
  fs::path folder() const { return dir_ / "data"; }
  fs::path file() const { return folder() / "settings.db"; }

  // A store holding volume 3 and name "Ann", closed, or left by a process that was killed with
  // its last commits in the log.
  void leaveStore(bool killed) {
    fs::create_directory(folder());
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      SettingsStore store;
      if (!store.open(file())) _exit(2);
      store.setInt("volume", 3);
      store.setString("name", "Ann");
      // Killed once its writes are committed (flush), before closing: the log and its index stay.
      if (killed) {
        store.flush();
        _exit(0);
      }
      store.close();
      _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(fs::exists(file().string() + "-wal"), killed);
  }

  std::map<std::string, std::string> folderContents() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder())) {
      files[entry.path().filename().string()] = contentsOf(entry.path());
    }
    return files;
  }
};

TEST_P(SettingsStoreReadOnlyTest, IsReadAsItStandsAndChangesStayInMemory) {
  leaveStore(GetParam());
  const auto before = folderContents();
  {
    UnwritableFolder readOnly(folder());
    logged_.clear();
    SettingsStore store;
    ASSERT_TRUE(store.open(file()));
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_FALSE(store.isOpen());
    expectSameEntries(store.entries(), {{"name", std::string("Ann")}, {"volume", 3}});
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_TRUE(anyLineHas(logged_, file().string() + " cannot be written")) << logged_[0];

    store.setInt("volume", 4);
    store.setBool("new", true);
    EXPECT_EQ(store.getInt("volume"), 4);
    EXPECT_TRUE(store.getBool("new"));
    EXPECT_EQ(logged_.size(), 1u) << logged_.back();

    SettingsStore reader;
    ASSERT_TRUE(reader.openReadOnly(file())) << "a second reader, as --print-settings is";
    expectSameEntries(reader.entries(), {{"name", std::string("Ann")}, {"volume", 3}});
  }
  EXPECT_EQ(folderContents(), before) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Left, SettingsStoreReadOnlyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Killed" : "Closed"; });

TEST_F(SettingsStoreTest, NoStoreInAFolderThatTakesNoWritesIsOneLineAndMemoryOnly) {
  const fs::path folder = dir_ / "data";
  fs::create_directory(folder);
  UnwritableFolder readOnly(folder);
  SettingsStore store;
  EXPECT_FALSE(store.open(folder / "settings.db"));
  EXPECT_FALSE(store.isReadOnly());
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_TRUE(anyLineHas(logged_, "keeping settings in memory only")) << logged_[0];
  store.setInt("volume", 4);
  EXPECT_EQ(store.getInt("volume"), 4);
  EXPECT_FALSE(fs::exists(folder / "settings.db"));
}

TEST_F(SettingsStoreTest, RowsOfTheWrongClassAreSkippedAndTheRestLoads) {
  // The value column has no declared type, so SQLite keeps the text 'three' as text. 'huge' is an
  // integer but exceeds INT_MAX (2147483647), and 'odd' names a type the store does not have. Only
  // 'good' fits.
  const fs::path file =
      runSql(dir_ / "s.db",
             "CREATE TABLE settings (key TEXT PRIMARY KEY, type TEXT, value);"
             "INSERT INTO settings VALUES ('good', 'int', 3), ('bad', 'int', 'three'),"
             " ('huge', 'int', 9999999999), ('odd', 'colour', 1)");
  SettingsStore store;
  ASSERT_TRUE(store.open(file));
  EXPECT_TRUE(loggedSomething());
  expectSameEntries(store.entries(), {{"good", 3}});
  // Bad rows cost only themselves: the file stays in place and is not treated as unreadable.
  EXPECT_TRUE(filesStartingWith(dir_, "s.db.unreadable-").empty());
}

TEST_F(SettingsStoreTest, AFailedWriteLogsAndKeepsTheValueInMemory) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  runSql(path(), "DROP TABLE settings");
  store.setInt("volume", 3);
  store.flush();
  EXPECT_TRUE(loggedSomething());
  EXPECT_EQ(store.getInt("volume"), 3);
}

TEST_F(SettingsStoreTest, AFullDiskStillReadsTheStoreAndWritesAgainOnceThereIsRoom) {
  DiskFaults disk;
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    store.setInt("volume", 3);
    store.setString("name", "Ann");
  }
  disk.setFull(true);
  SettingsStore store;
  EXPECT_TRUE(store.open(path()));
  expectSameEntries(store.entries(), {{"name", std::string("Ann")}, {"volume", 3}});

  logged_.clear();
  store.setInt("volume", 4);
  store.flush();
  EXPECT_TRUE(anyLineHas(logged_, "commit failed")) << "a failed write is logged";
  EXPECT_EQ(store.getInt("volume"), 4) << "and kept in memory";

  // The same value again is not taken for unchanged: its last write failed.
  disk.setFull(false);
  store.setInt("volume", 4);
  store.close();
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  EXPECT_EQ(reopened.getInt("volume"), 4);
}

TEST_F(SettingsStoreTest, OnlyAWriteThatChangesTheStoredValueCommits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DiskFaults disk;
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  const std::vector<Entry> initial = {{"f", 0.0f}, {"nan", nan}, {"on", true}, {"text", "a"}};
  for (const Entry& entry : initial) setValue(store, entry);
  store.flush();

  const struct {
    Entry write;
    bool commits;
  } cases[] = {
      {{"on", true}, false}, {{"text", std::string("a")}, false},
      {{"nan", nan}, false}, {{"f", 0.0f}, false},
      {{"f", -0.0f}, true},  // equal as numbers, not as stored
      {{"on", 1}, true},     // same number, another type
      {{"on", false}, true}, {{"text", std::string("b")}, true},
      {{"new", 0}, true},
  };
  for (const auto& c : cases) {
    disk.resetSyncs();
    const std::uint64_t syncs = store.syncs();
    setValue(store, c.write);
    store.flush();
    EXPECT_EQ(disk.syncs() > 0, c.commits) << formatSettingsEntry(c.write);
    EXPECT_EQ(store.syncs() - syncs, c.commits ? 1u : 0u) << formatSettingsEntry(c.write);
  }
  const std::vector<Entry> expected = store.entries();
  store.close();
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  expectSameEntries(reopened.entries(), expected);
  EXPECT_TRUE(std::signbit(reopened.getFloat("f")));
}

// The value another connection reads from the file, or -1.
int intInFile(sqlite3* db, const char* key) {
  sqlite3_stmt* statement = nullptr;
  int value = -1;
  if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// A tool holding the file's write lock (or a sync taking its time) holds up the writer thread,
// never the game: the setter returns at once and the value reads back; it is committed once the
// lock goes, in the order written, and nothing fails.
TEST_F(SettingsStoreTest, AWriteReturnsAtOnceWhileTheFileIsLockedAndLandsAfter) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  store.setInt("level", 1);
  store.flush();
  sqlite3* tool = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &tool), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.setInt("level", 2);
  store.setInt("level", 3);
  EXPECT_EQ(store.getInt("level"), 3) << "read back before it is committed";
  EXPECT_EQ(intInFile(tool, "level"), 1);
  ASSERT_EQ(sqlite3_exec(tool, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  store.flush();
  EXPECT_EQ(intInFile(tool, "level"), 3);
  sqlite3_close(tool);
  EXPECT_FALSE(loggedSomething());
}

TEST_F(SettingsStoreTest, ATransactionCommitsItsChangesOnce) {
  DiskFaults disk;
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  store.setInt("single", 0);  // the log's first commit also syncs its header
  store.flush();
  disk.resetSyncs();
  store.setInt("single", 1);
  store.flush();
  const int oneCommit = disk.syncs();
  ASSERT_GT(oneCommit, 0);

  auto writeTen = [&store](int base) {
    for (int i = 0; i < 10; ++i) store.setInt("key_" + std::to_string(i), base + i);
  };
  disk.resetSyncs();
  const std::uint64_t syncs = store.syncs();
  store.transaction([&] {
    writeTen(0);
    EXPECT_EQ(store.getInt("key_3"), 3) << "reads inside see the new values";
    store.transaction([&] { store.setString("inner", "joins"); });
    EXPECT_EQ(disk.syncs(), 0) << "an inner transaction commits with the outer one";
  });
  store.flush();
  EXPECT_EQ(disk.syncs(), oneCommit);
  EXPECT_EQ(store.syncs(), syncs + 1) << "counted as one commit";

  disk.resetSyncs();
  store.transaction([&] { writeTen(0); });
  store.flush();
  EXPECT_EQ(disk.syncs(), 0) << "nothing changed, nothing committed";
  EXPECT_EQ(store.syncs(), syncs + 1);

  // A commit that fails keeps every value in memory, and they are written again later.
  disk.setFull(true);
  logged_.clear();
  store.transaction([&] { writeTen(100); });
  store.flush();
  EXPECT_TRUE(anyLineHas(logged_, "grouped writes kept in memory only"));
  EXPECT_EQ(store.getInt("key_9"), 109);
  EXPECT_EQ(store.syncs(), syncs + 1) << "a failed commit is not counted";
  disk.setFull(false);
  store.transaction([&] { writeTen(100); });
  store.close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  EXPECT_EQ(reopened.entries().size(), 12u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(reopened.getInt("key_" + std::to_string(i)), 100 + i);
  EXPECT_EQ(reopened.getString("inner"), "joins");
}

TEST_F(SettingsStoreTest, AKeyThatNeedOnlySurviveTheProcessCommitsWithoutASync) {
  using Durability = SettingsStore::Durability;
  DiskFaults disk;
  SettingsStore store;
  store.setDurability("lock", Durability::SurvivesProcessKill);  // kept across open and clear
  ASSERT_TRUE(store.open(path()));
  store.setInt("synced", 0);  // the log's first commit also syncs its header
  store.clear();
  store.flush();

  const struct {
    const char* what;
    std::function<void()> writes;
    bool syncs;
  } cases[] = {
      {"the lock alone", [&] { store.setBool("lock", false); }, false},
      {"a transaction of the lock alone",
       [&] { store.transaction([&] { store.setBool("lock", true); }); }, false},
      {"a key of the default after it", [&] { store.setInt("synced", 1); }, true},
      {"a transaction with a key of the default",
       [&] {
         store.transaction([&] {
           store.setBool("lock", false);
           store.setInt("synced", 2);
         });
       },
       true},
      {"the lock again", [&] { store.setBool("lock", true); }, false},
      {"the lock declared back to the default",
       [&] {
         store.setDurability("lock", Durability::SurvivesPowerLoss);
         store.setBool("lock", false);
       },
       true},
  };
  for (const auto& c : cases) {
    disk.resetSyncs();
    const std::uint64_t counted = store.syncs();
    c.writes();
    store.flush();
    EXPECT_EQ(disk.syncs() > 0, c.syncs) << c.what;
    EXPECT_EQ(store.syncs() - counted, c.syncs ? 1u : 0u) << c.what << ": as the store counts";
  }
  EXPECT_FALSE(loggedSomething());

  // Committed, not only held in memory: another connection reads them while this one is open.
  SettingsStore reader;
  ASSERT_TRUE(reader.open(path()));
  expectSameEntries(reader.entries(), {{"lock", false}, {"synced", 2}});
}

// The journal mode recorded in the file, as a second connection sees it.
std::string journalModeOf(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::string mode;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    // The text belongs to the statement and is valid only until it is finalized, so it is copied
    // into the string here.
    mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  // Finalizing comes before closing, because sqlite3_close refuses a connection that still has
  // statements. Finalizing a null statement does nothing, so this also serves the failure paths.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return mode;
}

TEST_F(SettingsStoreTest, TheFileUsesTheWriteAheadLog) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  store.setBool("soundState", true);
  EXPECT_EQ(journalModeOf(path()), "wal");
}

TEST(FormatSettingsEntry, PrintsKeyTypeAndValue) {
  const struct {
    Entry entry;
    const char* line;
  } cases[] = {
      {{"soundState", true}, "soundState bool true"},
      {{"firstRun", false}, "firstRun bool false"},
      {{"adData", 0}, "adData int 0"},
      {{"score", -12}, "score int -12"},
      {{"volume", 0.5f}, "volume float 0.5"},
      {{"tiny", 1e-7f}, "tiny float 1e-07"},
      {{"rulesMetaResponce", std::string("NULL")}, "rulesMetaResponce string NULL"},
      {{"name", std::string("two words")}, "name string two words"},
      // Texts from a server: control bytes, a NUL, high bytes and a backslash, each told apart.
      {{"rulesMetaResponce", std::string("a\x1b[2Jb\0c\n\xff\xc3\xa9\\d", 14)},
       "rulesMetaResponce string a\\x1b[2Jb\\x00c\\x0a\\xff\\xc3\\xa9\\\\d"},
      {{std::string("odd\tkey"), 1}, "odd\\x09key int 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSettingsEntry(c.entry), c.line);
}

// The kill test: a forked process makes a burst of writes (each alone, or in transactions of
// ten; with every other key of the lesser durability or not), flushes after every hundredth and
// reports the last write flushed; the parent kills it mid-burst. The file must then open and hold
// the burst's first writes in order up to some point: no gap, no part of a transaction, and
// every write flushed before the kill.
struct KillCase {
  int killAfter;  // flush reports to read before the kill
  int group;      // writes per transaction; 1 writes each on its own
  bool mixed;     // every other key need only survive the process: its commits are not synced
};

class SettingsStoreKillTest : public SettingsStoreTest,
                              public ::testing::WithParamInterface<KillCase> {};

constexpr int kBurst = 1000000;   // far more than are written before the kill
constexpr int kFlushEvery = 100;  // writes; a multiple of every group

std::string burstKey(int i) {
  return "key_" + std::to_string(i);
}

[[noreturn]] void runWriter(const std::string& path, int group, bool mixed, int reportFd) {
  SettingsStore store;
  if (!store.open(path)) _exit(2);
  for (int first = 0; first < kBurst; first += group) {
    if (mixed && first % 2 == 0) {
      store.setDurability(burstKey(first), SettingsStore::Durability::SurvivesProcessKill);
    }
    if (group == 1) {
      store.setInt(burstKey(first), first);
    } else {
      store.transaction([&] {
        for (int i = first; i < first + group; ++i) store.setInt(burstKey(i), i);
      });
    }
    const int last = first + group - 1;
    if ((last + 1) % kFlushEvery != 0) continue;
    store.flush();
    if (write(reportFd, &last, sizeof last) != sizeof last) _exit(3);
  }
  _exit(0);
}

// The next reported index, or -1 at the end of the pipe.
int readReport(int fd) {
  // Reads again when a signal interrupts it. A closed pipe, an error or a short read gives -1,
  // which is never a reported index.
  int index = -1;
  ssize_t n;
  do n = read(fd, &index, sizeof index);
  while (n < 0 && errno == EINTR);
  return n == sizeof index ? index : -1;
}

TEST_P(SettingsStoreKillTest, AKilledWriterLeavesAPrefixOfItsWritesWithEveryFlushedOne) {
  const auto [killAfter, group, mixed] = GetParam();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    runWriter(path(), group, mixed, fds[1]);
  }
  close(fds[1]);

  int lastFlushed = -1;
  for (int reports = 0; reports < killAfter; ++reports) {
    const int index = readReport(fds[0]);
    if (index < 0) break;
    EXPECT_EQ(index, lastFlushed + kFlushEvery);
    lastFlushed = index;
  }
  kill(child, SIGKILL);
  // Reports already in the pipe are flushes that returned before the kill.
  for (int index; (index = readReport(fds[0])) >= 0;) lastFlushed = index;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended on its own, status " << status;
  ASSERT_GE(lastFlushed + 1, killAfter * kFlushEvery);

  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  const int held = static_cast<int>(store.entries().size());
  EXPECT_GT(held, lastFlushed) << "a flushed write was lost";
  EXPECT_EQ(held % group, 0) << "a transaction lands whole or not at all";
  for (int i = 0; i < held; ++i) ASSERT_EQ(store.getInt(burstKey(i), -1), i) << burstKey(i);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SettingsStoreKillTest,
                         ::testing::Values(KillCase{0, 1, false}, KillCase{1, 1, false},
                                           KillCase{30, 1, false}, KillCase{20, 10, false},
                                           KillCase{1, 1, true}, KillCase{30, 1, true}),
                         [](const auto& info) {
                           return "after" + std::to_string(info.param.killAfter) + "flushes_group" +
                                  std::to_string(info.param.group) +
                                  (info.param.mixed ? "_mixed" : "");
                         });

}  // namespace
}  // namespace engine
