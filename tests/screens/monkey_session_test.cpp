// A monkey session is a play script: the same seed plays the same lines (from the start of a
// screen, or part of the way along its scripted path), the lines of a run played back as its
// random phase give the same run, and the executable's headless run of the written script ends
// the same way, on the same line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/headless_run.h"
#include "hosts/headless/monkey/monkey_session.h"
#include "support/headless_test.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> bodyOf(const std::vector<std::string>& script) {
  const auto begins = std::find(script.begin(), script.end(), kBodyBegins);
  const auto ends = std::find(script.begin(), script.end(), kBodyEnds);
  return {begins + 1, ends};
}

// The stations' scripted paths, where ctest says the sources are.
std::string pathsDir() {
  const char* source = std::getenv("MB_SOURCE_DIR");
  return source ? (fs::path(source) / "tests" / "play").string() : std::string("tests/play");
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first seed whose run of the screen starts part of the way along its path.
std::uint32_t lateStartSeed(const MonkeyScreen& screen) {
  const std::string path = readAll((fs::path(pathsDir()) / screen.path).string());
  std::uint32_t seed = 1;
  while (monkeyPathPart(path, seed).empty()) ++seed;
  return seed;
}

class MonkeySessionTest : public HeadlessTest {
 protected:
  MonkeySession session(const std::string& name, std::uint32_t seed,
                        std::optional<std::vector<std::string>> body) {
    ++count_;
    return {
        .screen = *monkeyScreen(name),
        .seed = seed,
        .assetsDir = assetsDir(),
        .dataDir = (fs::path(dataDir()) / ("data-" + std::to_string(count_))).string(),
        .body = std::move(body),
        .scriptPath = (fs::path(dataDir()) / ("run-" + std::to_string(count_) + ".play")).string(),
        .pathsDir = pathsDir()};
  }
  int count_ = 0;
};

TEST_F(MonkeySessionTest, TheSameSeedPlaysTheSameRunAndItsScriptPlaysItAgain) {
  const std::pair<const char*, std::uint32_t> runs[] = {
      {"station-4", 7}, {"menu", 7}, {"station-9", lateStartSeed(*monkeyScreen("station-9"))}};
  for (const auto& [screen, seed] : runs) {
    SCOPED_TRACE(screen);
    const MonkeySession first = session(screen, seed, std::nullopt);
    double played = 0;
    const std::optional<MonkeyFailure> failure = playMonkeySession(first, played);
    const std::vector<std::string> script = linesOf(first.scriptPath);
    if (!failure) {
      EXPECT_GE(played, monkeyScreen(screen)->playSeconds);
    }

    const MonkeySession again = session(screen, seed, std::nullopt);
    const std::optional<MonkeyFailure> second = playMonkeySession(again, played);
    EXPECT_EQ(linesOf(again.scriptPath), script);
    EXPECT_EQ(second.has_value(), failure.has_value());

    const MonkeySession replayed = session(screen, seed, bodyOf(script));
    const std::optional<MonkeyFailure> third = playMonkeySession(replayed, played);
    EXPECT_EQ(linesOf(replayed.scriptPath), script);
    ASSERT_EQ(third.has_value(), failure.has_value());
    if (failure) {
      EXPECT_TRUE(third->sameAs(*failure));
    }

    HeadlessRunOptions run{.scriptPath = first.scriptPath,
                           .shotsDir = dataDir() + "/shots",
                           .assetsDir = assetsDir(),
                           .seed = first.seed,
                           .makeApplication = monkeyApplication(first.screen),
                           .invariants = true};
    testing::internal::CaptureStdout();
    const int status = runHeadless(run);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, failure ? 1 : 0) << printed;
    if (failure) {
      const std::string firstFail = printed.substr(0, printed.find('\n'));
      EXPECT_TRUE(firstFail.starts_with("FAIL line " + std::to_string(failure->line) + ": "))
          << firstFail << "\n"
          << failure->message;
    }
  }
}

}  // namespace
