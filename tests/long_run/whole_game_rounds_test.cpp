// The whole game ten times in one process, relaunched (the play scripts' `restart`) between
// rounds, as a child who plays on all afternoon: every round passes, memory stays flat from the
// second round on (the first also fills the caches that later rounds reuse), and no round leaves
// more files open than the second. Memory is judged twice: the heap in use at the end of each
// round, within a few per cent of the second's (what the game keeps; it grows only by the host's
// recorders of sounds and log lines), and the round's peak resident memory, which also holds
// what the allocator keeps of freed memory and so moves more from run to run.
// About a second a round in a debug build. Under the address sanitizer, whose quarantine grows by
// design, only the open files are judged, and the leak checker looks at what ten rounds left.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/texture_cache.h"
#include "hosts/headless/play_script.h"
#include "hosts/headless/play_script_runner.h"
#include "support/headless_test.h"

#if defined(__SANITIZE_ADDRESS__)
#define MB_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MB_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 10;
// How far a later round's heap in use and its peak may lie above the second round's.
constexpr double kHeapTolerance = 0.03;
// What the one host keeps of every round for the scripts' checks grows by design: about 110 log
// lines, 430 sound calls and 85 bridge messages a round, some 0.1 MiB.
constexpr double kRecordsMiBPerRound = 0.1;
constexpr double kPeakTolerance = 0.10;

std::string wholeGameScript() {
  const char* source = std::getenv("MB_SOURCE_DIR");
  const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..";
  std::ifstream file(root / "tests/play/whole_game.play");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The process's resident-memory peak since the last reset, in kB (0 when unknown).
long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Starts a new peak from the memory in use now; false where the kernel does not allow it.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Files open now, once the pictures being decoded on worker threads are done (each decode holds
// its file open while it runs).
// Bytes the allocator has handed out and not had back.
double heapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1 << 20);
}

long openFiles() {
  engine::TextureCache::instance().finishDecoding();
  std::error_code ec;

  return std::distance(fs::directory_iterator("/proc/self/fd", ec), fs::directory_iterator());
}

using WholeGameRoundsTest = HeadlessTest;

TEST_F(WholeGameRoundsTest, TenRoundsKeepMemoryAndOpenFilesFlat) {
  const std::string text = wholeGameScript();
  ASSERT_FALSE(text.empty());
  const PlayScript round = parsePlayScript(text);
  const PlayScript relaunchedRound = parsePlayScript("restart\n" + text);
  ASSERT_TRUE(round.errors.empty());
  // Pictures decode on the main thread here: on workers, which pictures happen to be in flight
  // at a round's peak moves it by several per cent from run to run, and would hide a slow growth.
  engine::TextureCache::instance().setDecodeThreads(0);
  HeadlessHost& game = startHost();
  std::ostringstream out;
  // One runner for every round, so each expectation looks only at what its round heard.
  PlayScriptRunner runner(game, dataDir() + "/shots", out);
#ifdef MB_UNDER_ADDRESS_SANITIZER
  const bool memoryJudged = false;
#else
  const bool memoryJudged = resetPeakResident();
#endif
  std::vector<long> peaks, files;
  std::vector<double> heaps;
  for (int i = 0; i < kRounds; ++i) {
    if (memoryJudged) resetPeakResident();
    ASSERT_TRUE(runner.run(i == 0 ? round : relaunchedRound)) << "round " << i + 1 << "\n"
                                                              << out.str();
    peaks.push_back(peakResidentKb());
    heaps.push_back(heapInUseMiB());
    files.push_back(openFiles());
  }
  std::ostringstream figures;
  for (int i = 0; i < kRounds; ++i) {
    figures << "round " << i + 1 << ": heap in use " << heaps[i] << " MiB, peak "
            << peaks[i] / 1024.0 << " MiB, " << files[i] << " open files\n";
  }
  std::cout << figures.str();
  for (int i = 2; i < kRounds; ++i) {
    if (memoryJudged) {
      EXPECT_LE(heaps[i], heaps[1] * (1 + kHeapTolerance) + kRecordsMiBPerRound * (i - 1))
          << figures.str();
      EXPECT_LE(peaks[i], peaks[1] * (1 + kPeakTolerance)) << figures.str();
    }
    EXPECT_LE(files[i], files[1]) << figures.str();
  }
}

}  // namespace
