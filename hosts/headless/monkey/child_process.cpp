#include "hosts/headless/monkey/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string_view>
#include <thread>

// The leak checker of the sanitizer build, when linked in.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

// How often the parent looks at its children while none has ended.
constexpr std::chrono::milliseconds kPoll{5};
constexpr std::size_t kDetailLines = 12;
// The exit status of a run that passed but leaked, or in which the thread sanitizer saw a race.
constexpr int kLeaked = 23;
constexpr int kRaced = 24;
constexpr std::string_view kRaceReport = "WARNING: ThreadSanitizer: ";

// Whether the thread sanitizer wrote a report into the file (its exit status is set by an exit
// handler, and a child ends without them).
bool reportsARace(const std::string& stderrPath) {
  std::ifstream in(stderrPath);
  for (std::string line; std::getline(in, line);) {
    if (line.find(kRaceReport) != std::string::npos) return true;
  }
  return false;
}

// The folders of the game's own sources.
constexpr const char* kProjectRoots[] = {"/stations/", "/scenes/", "/engine/",
                                         "/promo/",    "/hosts/",  "/app/"};

// The source place of a report line, without the build's own directory.
std::string shortened(std::string text) {
  for (const char* root : kProjectRoots) {
    const auto at = text.find(root);
    if (at == std::string::npos) continue;
    const auto start = text.rfind(' ', at);
    text.erase(start == std::string::npos ? 0 : start + 1,
               at + 1 - (start == std::string::npos ? 0 : start + 1));
  }
  return text;
}

}  // namespace

pid_t Children::start(const std::function<int()>& work, const std::string& stderrPath,
                      std::chrono::seconds limit) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      ::close(fd);
    }
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      ::close(devNull);
    }
    int status = work();
    // A leak is a sanitizer report too; exit handlers do not run, so the check is asked for.
    if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0 && status == 0)
      status = kLeaked;
    std::fflush(stderr);
    if (status == 0 && reportsARace(stderrPath)) status = kRaced;
    // No exit handlers: the parent's copies of them are not this run's business.
    _exit(status);
  }
  if (pid > 0) deadlines_[pid] = std::chrono::steady_clock::now() + limit;
  return pid;
}

std::optional<std::pair<pid_t, ChildEnd>> Children::waitForOne() {
  while (!deadlines_.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      ChildEnd end;
      if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
      end.timedOut = killed_.erase(pid) > 0;
      deadlines_.erase(pid);
      return std::make_pair(pid, end);
    }
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [child, deadline] : deadlines_) {
      if (now > deadline && !killed_.count(child)) {
        kill(child, SIGKILL);
        killed_[child] = true;
      }
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

CrashReport readCrashReport(const std::string& stderrPath, const ChildEnd& end) {
  CrashReport report;
  std::ifstream in(stderrPath);
  std::string kind, place;
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) {
    const std::string_view text = line;
    if (lines < kDetailLines && !text.empty()) {
      report.detail += line + "\n";
      ++lines;
    }
    if (kind.empty()) {
      if (const auto at = text.find("runtime error: "); at != std::string_view::npos) {
        kind = line.substr(at);
      } else if (const auto race = text.find(kRaceReport); race != std::string_view::npos) {
        // "WARNING: ThreadSanitizer: data race (pid=123)": up to the process number.
        const std::string rest = line.substr(race + 9);
        kind = rest.substr(0, rest.find(" (pid="));
      } else if (const auto error = text.find("ERROR: "); error != std::string_view::npos) {
        // "==123==ERROR: AddressSanitizer: heap-use-after-free on address ...": up to " on ".
        const std::string rest = line.substr(error + 7);
        kind = rest.substr(0, rest.find(" on "));
      } else if (text.find("Assertion") != std::string_view::npos) {
        kind = shortened(line);
      }
    }
    // The first frame of the stack that is the game's own names the place.
    if (place.empty() && text.find(" in ") != std::string_view::npos && text.find('#') == 4) {
      const std::string frame = shortened(line);
      for (const char* root : kProjectRoots) {
        if (const auto at = frame.find(std::string(root).substr(1));
            at != std::string::npos && frame[at - 1] == ' ') {
          place = frame.substr(at);
          break;
        }
      }
    }
  }
  report.summary = kind;
  if (!place.empty()) report.summary += (kind.empty() ? "" : " at ") + place;
  if (report.summary.empty()) {
    if (end.timedOut) {
      report.summary = "no end within the time limit";
    } else if (end.signal) {
      report.summary = "signal " + std::to_string(end.signal);
    } else {
      report.summary = "exit status " + std::to_string(end.exitStatus);
    }
  }
  return report;
}
