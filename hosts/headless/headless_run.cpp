/*
 * Plays one script on a headless host and turns the result into an exit status. The script text is
 * settled first, then the data directory, and only then are the host and the script runner made.
 * Both live in an inner block, so the host is gone before logging to standard error comes back and
 * a temporary data directory is deleted. A failure at any of these steps ends in status 1.
 */
#include "hosts/headless/headless_run.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/log.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_invariants.h"
#include "hosts/headless/play_script_runner.h"
#include "hosts/headless/script_file.h"

namespace fs = std::filesystem;

namespace {

// Log lines shown after a failed run, to see what led to it.
constexpr std::size_t kLogTail = 40;

// A data directory made for this run only.
std::string freshDataDir() {
  std::string pattern = fs::temp_directory_path() / "mirabloom-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern itself holds the finished path; an empty string
  // tells the caller that it failed.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool writeFrameTimes(const std::vector<HeadlessHost::FrameTime>& times, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << "frame\tscene\tms\tcpu_ms\tchange\n";
  for (const HeadlessHost::FrameTime& time : times) {
    out << time.frame << '\t' << (time.scene.empty() ? "-" : time.scene) << '\t'
        << time.milliseconds << '\t' << time.cpuMilliseconds << '\t' << (time.sceneChange ? 1 : 0)
        << '\n';
  }
  // Flushing first brings buffered write errors into the stream's state, so one test covers both a
  // failed open and a full disk.
  out.flush();
  if (!out) std::cout << "FAIL: cannot write the frame times to " << path << std::endl;
  return static_cast<bool>(out);
}

void printLogTail(const HeadlessHost& host) {
  const auto& lines = host.logLines();
  if (lines.empty()) return;
  // Testing the size first keeps the unsigned subtraction from wrapping: 100 lines start at 60, 12
  // lines at 0.
  const std::size_t first = lines.size() > kLogTail ? lines.size() - kLogTail : 0;
  std::fprintf(stderr, "last log lines:\n");
  for (std::size_t i = first; i < lines.size(); ++i)
    std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

}  // namespace

int runHeadless(const HeadlessRunOptions& options) {
  std::string text = options.builtInScript;
  if (options.scriptPath) {
    std::string reason;
    auto loaded = readScriptFile(*options.scriptPath, &reason);
    if (!loaded) {
      std::cout << "FAIL at start: cannot read " << *options.scriptPath << ": " << reason
                << "\nFAIL" << std::endl;
      return 1;
    }
    text = std::move(*loaded);
  }
  const bool temporary = options.dataDir.empty();
  const std::string dataDir = temporary ? freshDataDir() : options.dataDir;
  if (dataDir.empty()) {
    std::cout << "FAIL at start: cannot make a data directory\nFAIL" << std::endl;
    return 1;
  }

  engine::setLogToStandardError(false);
  // Seeded before the launch, so random choices made while the game starts depend on the seed too.
  std::srand(options.seed);
  bool passed = false;
  {
    HeadlessHost host({options.assetsDir, dataDir, options.makeApplication, options.phone,
                       options.promotionServer, options.drawing});
    PlayScriptRunner runner(host, options.shotsDir.empty() ? "shots" : options.shotsDir, std::cout);
    host.recordFrameTimes(!options.frameTimesPath.empty());
    std::optional<PlayInvariants> invariants;
    if (options.invariants) {
      invariants.emplace(host);
      // The check holds a reference to the optional, which must therefore stay in place for as
      // long as the runner plays.
      runner.addCheck([&invariants] { return invariants->takeViolations(); });
    }
    const bool started = host.start();
    // The log is silenced here, and a run that saves nothing must not pass unremarked.
    if (!host.storageWarning().empty()) std::fprintf(stderr, "%s\n", host.storageWarning().c_str());
    if (started) {
      const PlayScriptReader reader =
          options.scriptPath ? besideScript(*options.scriptPath) : PlayScriptReader();
      passed = runner.run(parsePlayScript(text, reader));
    } else {
      std::cout << "FAIL at start: the application did not start\nFAIL" << std::endl;
    }
    if (!passed) printLogTail(host);
    // The times are written after a failed run too, and a failed write turns a passed script into
    // status 1.
    if (!options.frameTimesPath.empty() &&
        !writeFrameTimes(host.frameTimes(), options.frameTimesPath))
      passed = false;
  }
  engine::setLogToStandardError(true);
  // Only a directory made here is removed; the error code keeps a failed removal from throwing or
  // changing the result.
  if (temporary) {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  return passed ? 0 : 1;
}
