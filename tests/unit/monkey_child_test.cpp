// The monkey's child processes: how a run that ended badly is told from one that passed, and what
// its report is called, for each kind of fault a child leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "hosts/headless/monkey/child_process.h"

namespace {

struct ChildCase {
  const char* name;
  const char* written;  // what the run writes to its standard error
  int result;           // what its work returns
  bool failed;
  const char* summary;  // "" where the run passed
};

const ChildCase kCases[] = {
    {"Passed", "GAME: log1\n", 0, false, ""},
    {"Race", "==================\nWARNING: ThreadSanitizer: data race (pid=4242)\n", 0, true,
     "ThreadSanitizer: data race"},
    {"AddressFault",
     "==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1 at pc 0x2\n"
     "    #0 0x55 in Stage::tap /src/stations/stage.cpp:88\n",
     1, true, "AddressSanitizer: heap-use-after-free at stations/stage.cpp:88"},
    {"Undefined", "/src/engine/core/x.cpp:3:5: runtime error: signed integer overflow\n", 1, true,
     "runtime error: signed integer overflow"},
};

class MonkeyChildTest : public ::testing::TestWithParam<ChildCase> {};

TEST_P(MonkeyChildTest, TellsAFailedRunAndNamesItsFault) {
  const ChildCase& c = GetParam();
  const std::string errors =
      ::testing::TempDir() + "monkey-child-" + c.name + "-" + std::to_string(getpid()) + ".txt";
  Children children;
  children.start(
      [&c] {
        std::fputs(c.written, stderr);
        return c.result;
      },
      errors, std::chrono::seconds(30));
  const auto ended = children.waitForOne();
  ASSERT_TRUE(ended);
  const ChildEnd& end = ended->second;
  EXPECT_EQ(end.exitStatus != 0, c.failed) << "exit status " << end.exitStatus;
  if (c.failed) {
    EXPECT_EQ(readCrashReport(errors, end).summary, c.summary);
  }
  std::remove(errors.c_str());
}

INSTANTIATE_TEST_SUITE_P(Runs, MonkeyChildTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
