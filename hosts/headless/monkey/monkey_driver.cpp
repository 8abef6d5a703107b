/*
 * Plays random sessions in child processes, groups the failures that are the same, and shrinks one
 * script of each group. A child hands its results back through its exit status and the files in
 * its job folder, so the parent reads those files before it deletes the folder. The main loop
 * starts and reaps the random runs and records their faults. Shrinking begins only when that loop
 * has reaped its children, because both wait on the same set of child processes and would
 * otherwise take each other's.
 */
#include "hosts/headless/monkey/monkey_driver.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "hosts/headless/monkey/child_process.h"
#include "hosts/headless/monkey/monkey_session.h"
#include "hosts/headless/monkey/monkey_shrink.h"

namespace fs = std::filesystem;

namespace {

// The child's exit status when its session failed (it wrote why); anything else but 0 is a crash.
constexpr int kSessionFailed = 3;

// One run's inputs and its folder. Parent and child work out the same three paths from dir, which
// is how results cross over, since memory is not shared after the fork. Without a body the run is
// random play.
struct Job {
  MonkeyScreen screen;
  std::uint32_t seed;
  std::optional<ScriptLines> body;  // a replay's
  fs::path dir;
  fs::path script() const { return dir / "script.play"; }
  fs::path errors() const { return dir / "stderr.txt"; }
  fs::path verdict() const { return dir / "verdict.txt"; }
};

// What the parent learned of a run, with the played time in seconds. The default value, no failure
// and nothing played, also stands for a job that was never started.
struct Outcome {
  std::optional<MonkeyFailure> failure;
  double played = 0;
};

ScriptLines readLines(const fs::path& path) {
  ScriptLines lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The random phase of a played script: the lines between its markers (to its end after a crash).
ScriptLines bodyOf(const ScriptLines& script) {
  ScriptLines body;
  bool inBody = false;
  for (const std::string& line : script) {
    if (line == kBodyEnds) break;
    if (inBody) body.push_back(line);
    // Set after the push, so the opening marker itself stays out of the body; a script without
    // that marker gives an empty body.
    inBody = inBody || line == kBodyBegins;
  }
  return body;
}

// The first line holds the seconds played, the second, written only on failure, four fields parted
// by tabs. Kind and place must hold no tab or newline, or readOutcome would split them wrongly.
// The message comes last and may hold tabs, but only its first line is read back.
void writeVerdict(const Job& job, const std::optional<MonkeyFailure>& failure, double played) {
  std::ofstream out(job.verdict(), std::ios::trunc);
  out << played << "\n";
  if (failure) {
    out << failure->kind << "\t" << failure->where << "\t" << failure->line << "\t"
        << failure->message << "\n";
  }
}

// Judges a run by how the process ended and takes the details from the verdict file. A child that
// crashed before writing its verdict counts as 0 seconds played.
Outcome readOutcome(const Job& job, const ChildEnd& end) {
  Outcome outcome;
  std::ifstream in(job.verdict());
  std::string line;
  if (std::getline(in, line)) outcome.played = std::atof(line.c_str());
  if (end.exitStatus == 0 && !end.timedOut) return outcome;
  // A session failure without its second line in the file falls through and is reported as a
  // crash.
  if (end.exitStatus == kSessionFailed && std::getline(in, line)) {
    std::istringstream fields(line);
    MonkeyFailure failure;
    std::string number;
    std::getline(fields, failure.kind, '\t');
    std::getline(fields, failure.where, '\t');
    std::getline(fields, number, '\t');
    std::getline(fields, failure.message);
    failure.line = std::atoi(number.c_str());
    outcome.failure = failure;
    return outcome;
  }
  const CrashReport report = readCrashReport(job.errors(), end);
  const std::string kind = end.timedOut ? "hang" : "crash";
  // The summary doubles as the place of the failure. A child ended by signal 11 with nothing on
  // standard error becomes "crash: signal 11". Details go after a newline, so code that cuts the
  // message at its first newline still gets one line.
  outcome.failure = MonkeyFailure{kind, report.summary, kind + ": " + report.summary, 0};
  if (!report.detail.empty()) outcome.failure->message += "\n" + report.detail;
  return outcome;
}

// Owns the working folder with all job folders in it, the child processes and the list of distinct
// faults. It keeps references to the options and the output stream, which must outlive it.
class Monkey {
 public:
  Monkey(const MonkeyOptions& options, std::ostream& out) : options_(options), out_(out) {
    std::string pattern = (fs::temp_directory_path() / "mirabloom-monkey-XXXXXX").string();
    work_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  // Kept scripts are written to the output directory, not here. A child leaves through _exit, so
  // its copy of this object never deletes the folder the parent is still using.
  ~Monkey() {
    std::error_code ec;
    if (!work_.empty()) fs::remove_all(work_, ec);
  }

  int run();

 private:
  // One distinct failure with the shortest script seen for it: script is the kept file and lines
  // its length, which later runs must beat to replace it.
  struct Fault {
    MonkeyScreen screen;
    std::uint32_t seed;
    MonkeyFailure failure;
    fs::path script;
    std::size_t lines = 0;
    int sameRuns = 0;  // further runs that failed the same way
  };

  // A run's folder; when it cannot be made (a full disk), no further run starts.
  Job makeJob(const MonkeyScreen& screen, std::uint32_t seed, std::optional<ScriptLines> body) {
    // The counter only grows, so a job never gets a folder name used before, even after that
    // folder was deleted.
    const fs::path dir = work_ / ("job-" + std::to_string(++jobs_));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec && !broken_) {
      out_ << "monkey: cannot make " << dir.string() << ": " << ec.message()
           << "; no further run starts" << std::endl;
      broken_ = true;
    }
    return {screen, seed, std::move(body), dir};
  }
  pid_t start(const Job& job);
  // Plays the jobs, as many at once as the options allow; their outcomes in the same order.
  std::vector<Outcome> playAll(const std::vector<Job>& jobs);
  void found(const Job& job, const MonkeyFailure& failure, double elapsed);
  void shrink(const Fault& fault);
  fs::path keep(const ScriptLines& script, const std::string& name, const std::string& note);

  const MonkeyOptions& options_;
  std::ostream& out_;
  fs::path work_;
  long jobs_ = 0;
  // Never reset: once a folder could not be made, the main loop and playAll both stop starting
  // children.
  bool broken_ = false;
  Children children_;
  std::vector<Fault> faults_;
};

pid_t Monkey::start(const Job& job) {
  // Capturing the job by reference is enough: the fork copies it before start returns, so the
  // caller may move or drop its own job afterwards.
  return children_.start(
      [&job, this] {
        const MonkeySession session{.screen = job.screen,
                                    .seed = job.seed,
                                    .assetsDir = options_.assetsDir,
                                    .dataDir = (job.dir / "data").string(),
                                    .body = job.body,
                                    .scriptPath = job.script().string(),
                                    .pathsDir = options_.pathsDir};
        double played = 0;
        const auto failure = playMonkeySession(session, played);
        // Written before the status is returned, because the parent opens the file as soon as the
        // child has ended.
        writeVerdict(job, failure, played);
        return failure ? kSessionFailed : 0;
      },
      job.errors().string(), options_.runLimit);
}

std::vector<Outcome> Monkey::playAll(const std::vector<Job>& jobs) {
  std::vector<Outcome> outcomes(jobs.size());
  if (broken_) return outcomes;
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < std::size_t(options_.jobs)) {
      // Remembers the job's index, because children end in any order. With 5 jobs, 2 at once, 0
      // and 1 start together; if 1 ends first, job 2 takes its slot and the outcome still lands in
      // position 1.
      running[start(jobs[next])] = next;
      ++next;
    }
    const auto ended = children_.waitForOne();
    if (!ended) break;
    const std::size_t index = running.at(ended->first);
    running.erase(ended->first);
    outcomes[index] = readOutcome(jobs[index], ended->second);
  }
  return outcomes;
}

// Writes a script to the output directory, replacing a file of the same name. The note goes in
// after the first line, so it must end in a newline itself; an empty script gives an empty file
// without the note.
fs::path Monkey::keep(const ScriptLines& script, const std::string& name, const std::string& note) {
  fs::create_directories(options_.outDir);
  const fs::path path = fs::absolute(fs::path(options_.outDir) / name);
  std::ofstream out(path, std::ios::trunc);
  for (std::size_t i = 0; i < script.size(); ++i) {
    out << script[i] << "\n";
    if (i == 0) out << note;
  }
  return path;
}

// The first run of a fault is reported at once; of all the runs that fail the same way, the
// one with the shortest script is kept for shrinking (a station's run rather than one through
// the whole game to it).
void Monkey::found(const Job& job, const MonkeyFailure& failure, double elapsed) {
  const std::string name = job.screen.name + "-seed" + std::to_string(job.seed) + ".play";
  const ScriptLines script = readLines(job.script());
  const std::string note = "# " + failure.message.substr(0, failure.message.find('\n')) + "\n";
  for (Fault& fault : faults_) {
    if (!fault.failure.sameAs(failure)) continue;
    ++fault.sameRuns;
    // Ties keep the earlier script. If a 300-line script is held and a 120-line one fails the same
    // way, the new one takes over with the count of same runs; the older file stays on disk.
    if (script.size() < fault.lines) {
      fault = {job.screen,    job.seed,      failure, keep(script, name, note),
               script.size(), fault.sameRuns};
    }
    return;
  }
  const fs::path kept = keep(script, name, note);
  faults_.push_back({job.screen, job.seed, failure, kept, script.size()});
  char when[32];
  std::snprintf(when, sizeof when, "%.0f", elapsed);
  out_ << "FAIL after " << when << " s: " << job.screen.name << " seed " << job.seed << ": "
       << failure.message << "\n  script: " << kept.string() << " (" << script.size() << " lines)"
       << std::endl;
}

// Replays ever smaller bodies of a fault's script with the same screen and seed, then plays and
// keeps the best one.
void Monkey::shrink(const Fault& fault) {
  const auto started = std::chrono::steady_clock::now();
  const ScriptLines original = bodyOf(readLines(fault.script));
  long trials = 0;
  // Gives one answer per candidate, in order: the body as played if it failed the same way,
  // otherwise none.
  const TrialBatch trial = [&](const std::vector<ScriptLines>& candidates) {
    std::vector<Job> jobs;
    for (const ScriptLines& body : candidates)
      jobs.push_back(makeJob(fault.screen, fault.seed, body));
    const std::vector<Outcome> outcomes = playAll(jobs);
    trials += long(jobs.size());
    std::vector<std::optional<ScriptLines>> kept(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      // Read back from the script the child wrote, not copied from the candidate, so a body cut
      // short by a crash comes back shorter.
      if (outcomes[i].failure && outcomes[i].failure->sameAs(fault.failure))
        kept[i] = bodyOf(readLines(jobs[i].script()));
      std::error_code ec;
      fs::remove_all(jobs[i].dir, ec);
    }
    return kept;
  };
  const ScriptLines body =
      shrinkScript(original, trial, std::size_t(options_.jobs), options_.shrinkBudget);
  // Played once more to keep its way out as it plays now, and to be sure it still fails.
  const Job last = makeJob(fault.screen, fault.seed, body);
  const Outcome outcome = playAll({last}).front();
  const ScriptLines script = readLines(last.script());
  const bool still = outcome.failure && outcome.failure->sameAs(fault.failure);
  std::string name = fault.script.filename().string();
  // Inserts before the five characters of ".play", which found puts at the end of each name:
  // "home-seed7.play" becomes "home-seed7-shrunk.play".
  name.insert(name.size() - 5, "-shrunk");
  const std::string message = still ? outcome.failure->message : fault.failure.message;
  const fs::path kept = keep(script, name,
                             "# " + message.substr(0, message.find('\n')) + "\n# shrunk from " +
                                 std::to_string(original.size()) + " to " +
                                 std::to_string(body.size()) + " lines of random play\n");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.0f", took.count());
  out_ << (still ? "  shrunk: " : "  shrunk, but it no longer fails the same way: ")
       << kept.string() << " (" << body.size() << " of " << original.size()
       << " lines of random play, " << trials << " trials, " << seconds << " s)\n";
  for (const std::string& line : readLines(kept)) out_ << "    " << line << "\n";
  out_.flush();
}

int Monkey::run() {
  // The screen list must not be empty, since the choice of screen below takes a remainder by its
  // size.
  if (work_.empty() || options_.screens.empty()) {
    out_ << "monkey: cannot make a working directory" << std::endl;
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  std::map<pid_t, Job> running;
  long runs = 0, finished = 0;
  double played = 0;
  // Limits starting only: runs under way when the time is up are still waited for and counted. A
  // run count of 0 means no limit by number.
  const auto mayStart = [&] {
    return !broken_ && elapsed() < options_.wallSeconds &&
           (options_.runs == 0 || runs < options_.runs);
  };
  while (mayStart() || !running.empty()) {
    while (mayStart() && running.size() < std::size_t(options_.jobs)) {
      // Screens take turns while the seed rises by one per run: with 3 screens and seed 100, run 0
      // plays the first screen with seed 100 and run 3 plays it again with 103.
      const MonkeyScreen& screen = options_.screens[std::size_t(runs) % options_.screens.size()];
      Job job = makeJob(screen, options_.seed + std::uint32_t(runs), std::nullopt);
      ++runs;
      if (broken_) break;
      const pid_t pid = start(job);
      running.emplace(pid, std::move(job));
    }
    const auto ended = children_.waitForOne();
    if (!ended) break;
    const auto it = running.find(ended->first);
    const Outcome outcome = readOutcome(it->second, ended->second);
    played += outcome.played;
    ++finished;
    // Must come before the folder is deleted below, as it reads the played script from there.
    if (outcome.failure) found(it->second, *outcome.failure, elapsed());
    if (options_.keepAll && !outcome.failure) {
      keep(readLines(it->second.script()),
           it->second.screen.name + "-seed" + std::to_string(it->second.seed) + ".play", "");
    }
    std::error_code ec;
    fs::remove_all(it->second.dir, ec);
    running.erase(it);
  }
  const double wall = elapsed();
  long failedRuns = 0;
  // The first run of a fault is not in sameRuns, hence the 1: two faults with 0 and 4 further runs
  // make 6 failed runs.
  for (const Fault& fault : faults_) failedRuns += 1 + fault.sameRuns;
  char summary[160];
  std::snprintf(summary, sizeof summary,
                "monkey: %ld runs, %.2f h of play (%.0f s) in %.1f s of wall time, %d at once; "
                "%ld failed, %zu distinct",
                finished, played / 3600, played, wall, options_.jobs, failedRuns, faults_.size());
  out_ << summary << std::endl;
  for (const Fault& fault : faults_) {
    out_ << "FAIL " << fault.screen.name << " seed " << fault.seed << ": "
         << fault.failure.message.substr(0, fault.failure.message.find('\n'));
    if (fault.sameRuns > 0) out_ << " (and " << fault.sameRuns << " more runs the same way)";
    out_ << "\n  script: " << fault.script.string() << std::endl;
    if (options_.shrink) shrink(fault);
  }
  // A folder that could not be made gives status 1 even when the runs that did play all passed.
  return faults_.empty() && !broken_ ? 0 : 1;
}

}  // namespace

// The temporary object lives until run has returned its status, then its destructor clears the
// working folder.
int runMonkey(const MonkeyOptions& options, std::ostream& out) {
  return Monkey(options, out).run();
}
