// The monkey's shrinker on a made-up fault: only the lines that make it fail are left, lines that
// only pass time merge into one wait, a wait is halved while the fault allows, each batch of
// trials stays within its size, and the time budget ends it. Also which lines can be shortened, and
// how.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/monkey/monkey_shrink.h"

namespace {

// A fault that needs the back key, then a tap on (1, 1) at least 2 s of waiting later; a run
// that has it stops at the tap, as a run stops at its first failure.
std::optional<ScriptLines> failsLikeTheFault(const ScriptLines& body) {
  bool back = false;
  double waited = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const std::string& line = body[i];
    if (line == "key back") back = true;
    if (back && line.starts_with("wait ")) waited += std::atof(line.c_str() + 5);
    if (back && waited >= 2 && line == "tap 1 1")
      return ScriptLines(body.begin(), body.begin() + long(i) + 1);
  }
  return std::nullopt;
}

TEST(MonkeyShrink, LeavesOnlyWhatTheFaultNeedsWithItsWaitsMergedAndShortened) {
  const ScriptLines body = {"tap @girl",      "drag @brush 300 300 12",
                            "wait 0.4",       "down 5 5",
                            "move 9 9 4",     "up",
                            "key back",       "tap @face",
                            "wait 3",         "rub @a @b 40",
                            "app background", "app foreground",
                            "wait 1.5",       "tap 7 7",
                            "hold @girl 2",   "tap 1 1",
                            "tap @after",     "wait 2",
                            "key back"};
  std::size_t largestBatch = 0;
  int trials = 0;
  const TrialBatch trial = [&](const std::vector<ScriptLines>& candidates) {
    largestBatch = std::max(largestBatch, candidates.size());
    trials += int(candidates.size());
    std::vector<std::optional<ScriptLines>> kept;
    for (const ScriptLines& candidate : candidates) kept.push_back(failsLikeTheFault(candidate));
    return kept;
  };
  const ScriptLines shrunk = shrinkScript(body, trial, 4);
  ASSERT_TRUE(failsLikeTheFault(shrunk)) << "the shrunk script still fails";
  // The waits merged into one of 3 s; half of it would be too short.
  EXPECT_EQ(shrunk, (ScriptLines{"key back", "wait 3", "tap 1 1"}));
  EXPECT_LE(largestBatch, 4u);
  EXPECT_GT(trials, 0);
}

TEST(MonkeyShrink, ABodyThatNeedsEverythingStaysWhole) {
  const ScriptLines body = {"key back", "wait 2", "tap 1 1"};
  const TrialBatch trial = [](const std::vector<ScriptLines>& candidates) {
    std::vector<std::optional<ScriptLines>> kept;
    for (const ScriptLines& candidate : candidates) kept.push_back(failsLikeTheFault(candidate));
    return kept;
  };
  EXPECT_EQ(shrinkScript(body, trial, 3), body);
}

TEST(MonkeyShrink, StopsAtItsTimeBudgetWithTheScriptSoFar) {
  const ScriptLines body = {"tap @girl", "key back", "wait 2", "tap 1 1"};
  int trials = 0;
  const TrialBatch trial = [&](const std::vector<ScriptLines>& candidates) {
    trials += int(candidates.size());
    return std::vector<std::optional<ScriptLines>>(candidates.size());
  };
  EXPECT_EQ(shrinkScript(body, trial, 4, std::chrono::seconds(0)), body);
  EXPECT_EQ(trials, 0);
}

TEST(MonkeyShrink, ShortensTimesAndCountsOfTheLinesThatHaveThem) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"wait 3", "wait 1.50"},
      {"wait 0.08", std::nullopt},  // shorter would be as good as no wait: dropping tries that
      {"hold @girl 1", "hold @girl 0.50"},
      {"hold 10 20 0.5", "hold 10 20 0.25"},
      {"rub @a @b 100", "rub @a @b 50"},
      {"rub 1 2 @b 3", "rub 1 2 @b 1"},
      {"rub @a @b 1", std::nullopt},
      {"drag @a 1 2 30", "drag @a 1 2 15"},
      {"drag 1 2 3 4", std::nullopt},  // no count: its last number is a coordinate
      {"move @a 5", "move @a 2"},
      {"move 10 20", std::nullopt},
      {"move 10 20 9", "move 10 20 4"},
      {"tap @a", std::nullopt},
      {"key back", std::nullopt},
  };
  for (const auto& [line, shorter] : cases) EXPECT_EQ(shortenedLine(line), shorter) << line;
}

}  // namespace
