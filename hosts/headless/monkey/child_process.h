// Child processes for the monkey: each run plays in a process of its own, forked from a parent
// that has started nothing of the engine (no threads, no state), so a crash, a sanitizer report
// or a hang ends only that run and the parent sees how it ended. Its standard error goes to a
// file, where a sanitizer or an assertion writes its report.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct ChildEnd {
  int exitStatus = -1;  // when it exited
  int signal = 0;       // when a signal ended it
  bool timedOut = false;
};

class Children {
 public:
  // Runs `work` in a new process, standard error to `stderrPath`; its result is the exit status.
  // Killed once it has run `limit` of wall time.
  pid_t start(const std::function<int()>& work, const std::string& stderrPath,
              std::chrono::seconds limit);
  // Waits for one child to end; none when there are no children.
  std::optional<std::pair<pid_t, ChildEnd>> waitForOne();
  std::size_t running() const { return deadlines_.size(); }

 private:
  std::map<pid_t, std::chrono::steady_clock::time_point> deadlines_;
  std::map<pid_t, bool> killed_;
};

// What a sanitizer, an assertion or a signal left about a crash: a line that names the fault
// and, apart from it, the place ("AddressSanitizer: heap-use-after-free stations/stage.cpp:88").
struct CrashReport {
  std::string summary;  // the same fault has the same summary
  std::string detail;   // the first lines of the report
};
CrashReport readCrashReport(const std::string& stderrPath, const ChildEnd& end);
