// Settings store: persistence of every type, defaults, the type rule, odd keys, open and write
// failures, and durability of every returned write across a SIGKILL.
#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = SettingsStore::Value;
using Entry = SettingsStore::Entry;

// A fresh directory per test and every log line written while the test runs.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("MB_TEST_TMP");
    std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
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
  if (a.index() != b.index()) return false;
  const float* fa = std::get_if<float>(&a);
  if (fa && std::isnan(*fa)) return std::isnan(std::get<float>(b));
  return a == b;
}

void expectSameEntries(const std::vector<Entry>& actual, const std::vector<Entry>& expected) {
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
  EXPECT_FALSE(store.contains("missing"));
}

// Reads every type from a key holding `stored`; only the stored type yields the stored value.
void expectOnlyItsOwnTypeReads(const SettingsStore& store, const std::string& key,
                               const Value& stored) {
  SCOPED_TRACE(formatSettingsEntry({key, stored}));
  auto holds = [&](auto value) { return std::holds_alternative<decltype(value)>(stored); };
  EXPECT_EQ(store.getBool(key, true), holds(true) ? std::get<bool>(stored) : true);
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
  for (const std::string& key : keys) store.setString(key, key);
  store.close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  EXPECT_EQ(reopened.entries().size(), keys.size());
  for (const std::string& key : keys) EXPECT_EQ(reopened.getString(key, "absent"), key);
}

TEST_F(SettingsStoreTest, ClearEmptiesMemoryAndFile) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  store.setInt("a", 1);
  store.setString("b", "two");
  store.clear();
  EXPECT_TRUE(store.entries().empty());
  store.setBool("after", true);
  store.close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(path()));
  expectSameEntries(reopened.entries(), {{"after", true}});
}

// Puts something unusable where the store will look and returns the path to open.
struct BadFileCase {
  const char* name;
  fs::path (*prepare)(const fs::path& dir);
};

fs::path writeFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// Bytes of a regular file; empty for anything else.
std::string contentsOf(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path runSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return path;
}

const BadFileCase kBadFiles[] = {
    {"garbage", [](const fs::path& d) { return writeFile(d / "s.db", std::string(8192, 'Z')); }},
    {"truncated_header", [](const fs::path& d) { return writeFile(d / "s.db", "SQLite format"); }},
    {"directory",
     [](const fs::path& d) {
       fs::create_directory(d / "s.db");
       return d / "s.db";
     }},
    {"missing_parent", [](const fs::path& d) { return d / "no" / "such" / "s.db"; }},
    {"foreign_table",
     [](const fs::path& d) { return runSql(d / "s.db", "CREATE TABLE settings (x)"); }},
    {"wrong_value_class",
     [](const fs::path& d) {
       return runSql(d / "s.db",
                     "CREATE TABLE settings (key TEXT PRIMARY KEY, type TEXT, value);"
                     "INSERT INTO settings VALUES ('good', 'int', 3), ('bad', 'int', 'three'),"
                     " ('huge', 'int', 9999999999), ('odd', 'colour', 1)");
     }},
};

class SettingsStoreBadFileTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SettingsStoreBadFileTest, LogsAndKeepsWorkingWithoutCrashing) {
  fs::path file = GetParam().prepare(dir_);
  const std::string contentsBefore = contentsOf(file);
  SettingsStore store;
  store.setInt("before", 1);
  bool opened = store.open(file);
  EXPECT_TRUE(loggedSomething());

  if (!opened) {
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getInt("before"), 1) << "a failed open keeps what memory held";
    EXPECT_EQ(contentsOf(file), contentsBefore) << "a file the store cannot use is left alone";
  } else {
    // Only rows of the wrong class were refused; the rest loaded.
    expectSameEntries(store.entries(), {{"good", 3}});
  }
  store.setString("later", "kept");
  EXPECT_EQ(store.getString("later"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AFailedWriteLogsAndKeepsTheValueInMemory) {
  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  runSql(path(), "DROP TABLE settings");
  store.setInt("volume", 3);
  EXPECT_TRUE(loggedSomething());
  EXPECT_EQ(store.getInt("volume"), 3);
}

// The journal mode recorded in the file, as a second connection sees it.
std::string journalModeOf(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::string mode;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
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
  };
  for (const auto& c : cases) EXPECT_EQ(formatSettingsEntry(c.entry), c.line);
}

// The kill test: a forked writer reports each setInt that returned; the parent kills it
// mid-burst and checks that the file opens and holds every reported write.
class SettingsStoreKillTest : public SettingsStoreTest,
                              public ::testing::WithParamInterface<int> {};

constexpr int kBurst = 1000000;  // far more than are written before the kill

std::string burstKey(int i) {
  return "key_" + std::to_string(i);
}

[[noreturn]] void runWriter(const std::string& path, int reportFd) {
  SettingsStore store;
  if (!store.open(path)) _exit(2);
  for (int i = 0; i < kBurst; ++i) {
    store.setInt(burstKey(i), i);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
  }
  _exit(0);
}

// The next reported index, or -1 at the end of the pipe.
int readReport(int fd) {
  int index = -1;
  ssize_t n;
  do n = read(fd, &index, sizeof index);
  while (n < 0 && errno == EINTR);
  return n == sizeof index ? index : -1;
}

TEST_P(SettingsStoreKillTest, EveryReportedWriteSurvivesSigkill) {
  const int killAfter = GetParam();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    runWriter(path(), fds[1]);
  }
  close(fds[1]);

  int lastReported = -1;
  while (lastReported + 1 < killAfter) {
    int index = readReport(fds[0]);
    if (index < 0) break;
    EXPECT_EQ(index, lastReported + 1);
    lastReported = index;
  }
  kill(child, SIGKILL);
  // Reports already in the pipe are writes that returned before the kill.
  for (int index; (index = readReport(fds[0])) >= 0;) lastReported = index;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended on its own, status " << status;
  ASSERT_GE(lastReported + 1, killAfter);

  SettingsStore store;
  ASSERT_TRUE(store.open(path()));
  // Writes land in order, so the file holds a prefix of the burst that covers every report.
  const int held = static_cast<int>(store.entries().size());
  EXPECT_GT(held, lastReported);
  for (int i = 0; i < held; ++i) ASSERT_EQ(store.getInt(burstKey(i), -1), i) << burstKey(i);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SettingsStoreKillTest, ::testing::Values(1, 300, 2000));

}  // namespace
}  // namespace engine
