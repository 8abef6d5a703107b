// Settings store: cost of one write and one read, next to the usual preference-store approach of
// rewriting a whole XML file on every write, and of one write of a key that need only survive a
// killed process (committed without a disk sync); the store's writes are committed on its writer
// thread, so a write costs the caller the hand-over. SettingsWriterLag: how long after a write
// returns it is committed (what a killed process may lose), for either durability, on a quiet
// disk and beside another process writing and syncing large files. Every store starts with 50
// keys. The scratch files are in the temporary directory: run it on a disk, not tmpfs, to see
// the syncs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/disk_load.h"
#include "engine/platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExistingKeys = 50;

const std::vector<std::string>& existingKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (int i = 0; i < kExistingKeys; ++i) all.push_back("setting_" + std::to_string(i));
    return all;
  }();
  return keys;
}

// A directory that lives as long as one benchmark.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = fs::temp_directory_path() / "settings-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    path_ = pattern;
  }
  ~ScratchDir() { fs::remove_all(path_); }
  fs::path file(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The baseline: values in an in-memory XML document that is saved whole after every write.
// With syncToDisk it saves the durable way (temporary file, fsync, rename).
class XmlRewriteStore {
 public:
  XmlRewriteStore(fs::path path, bool syncToDisk) : path_(std::move(path)), sync_(syncToDisk) {
    root_ = doc_.append_child("settings");
  }

  int getInt(const std::string& key, int fallback = 0) const {
    pugi::xml_node entry = root_.find_child_by_attribute("entry", "key", key.c_str());
    return entry ? entry.text().as_int(fallback) : fallback;
  }

  void setInt(const std::string& key, int value) {
    pugi::xml_node entry = root_.find_child_by_attribute("entry", "key", key.c_str());
    if (!entry) {
      entry = root_.append_child("entry");
      entry.append_attribute("key") = key.c_str();
      entry.append_attribute("type") = "int";
    }
    entry.text() = value;
    save();
  }

 private:
  void save() const {
    if (!sync_) {
      doc_.save_file(path_.c_str());
      return;
    }
    fs::path temporary = path_;
    temporary += ".tmp";
    doc_.save_file(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    std::rename(temporary.c_str(), path_.c_str());
  }

  fs::path path_;
  bool sync_;
  pugi::xml_document doc_;
  pugi::xml_node root_;
};

template <typename Store>
void fill(Store& store) {
  for (int i = 0; i < kExistingKeys; ++i) store.setInt(existingKeys()[i], i);
}

template <typename Store>
void writeLoop(benchmark::State& state, Store& store) {
  fill(store);
  int i = 0;
  for (auto _ : state) {
    store.setInt(existingKeys()[i % kExistingKeys], i);
    ++i;
  }
}

template <typename Store>
void readLoop(benchmark::State& state, Store& store) {
  fill(store);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(existingKeys()[i % kExistingKeys]));
    ++i;
  }
}

void SqliteStoreWrite(benchmark::State& state) {
  ScratchDir dir;
  engine::SettingsStore store;
  if (!store.open(dir.file("settings.db"))) state.SkipWithError("open failed");
  writeLoop(state, store);
}

void SqliteStoreWriteSurvivingProcessKill(benchmark::State& state) {
  ScratchDir dir;
  engine::SettingsStore store;
  for (const std::string& key : existingKeys()) {
    store.setDurability(key, engine::SettingsStore::Durability::SurvivesProcessKill);
  }
  if (!store.open(dir.file("settings.db"))) state.SkipWithError("open failed");
  writeLoop(state, store);
}

void XmlRewriteWrite(benchmark::State& state) {
  ScratchDir dir;
  XmlRewriteStore store(dir.file("settings.xml"), false);
  writeLoop(state, store);
}

void XmlRewriteSyncedWrite(benchmark::State& state) {
  ScratchDir dir;
  XmlRewriteStore store(dir.file("settings.xml"), true);
  writeLoop(state, store);
}

void SqliteStoreRead(benchmark::State& state) {
  ScratchDir dir;
  engine::SettingsStore store;
  if (!store.open(dir.file("settings.db"))) state.SkipWithError("open failed");
  readLoop(state, store);
}

void XmlRewriteRead(benchmark::State& state) {
  ScratchDir dir;
  XmlRewriteStore store(dir.file("settings.xml"), false);
  readLoop(state, store);
}

void SettingsWriterLag(benchmark::State& state) {
  ScratchDir dir;
  const DiskLoad load(dir.file("").string(), state.range(1) != 0);
  engine::SettingsStore store;
  if (state.range(0) != 0) {
    for (const std::string& key : existingKeys()) {
      store.setDurability(key, engine::SettingsStore::Durability::SurvivesProcessKill);
    }
  }
  if (!store.open(dir.file("settings.db"))) state.SkipWithError("open failed");
  fill(store);
  store.flush();
  int i = 0;
  double longest = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    store.setInt(existingKeys()[i % kExistingKeys], kExistingKeys + i);
    store.flush();
    longest = std::max(
        longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                     .count());
    ++i;
  }
  state.counters["longest_us"] = longest;
}

BENCHMARK(SqliteStoreWrite);
BENCHMARK(SettingsWriterLag)
    ->ArgNames({"survives_kill_only", "disk_load"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteStoreWriteSurvivingProcessKill);
BENCHMARK(XmlRewriteWrite);
BENCHMARK(XmlRewriteSyncedWrite);
BENCHMARK(SqliteStoreRead);
BENCHMARK(XmlRewriteRead);

}  // namespace
