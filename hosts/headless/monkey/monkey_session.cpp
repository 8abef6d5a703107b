/*
 * Plays one run of the monkey inside this process and writes it down as a play script while it
 * goes. Each line passes through playLine, which adds it to the script file, then parses and plays
 * it, so a failure carries the line number it has in the file. The way in comes first, then the
 * body (given lines, or a path's part and random gestures), then the way out and the expectation
 * that judges it. The first failure of the runner, sorted by classify, is the result of the whole
 * run.
 */
#include "hosts/headless/monkey/monkey_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/monkey/monkey_player.h"
#include "hosts/headless/monkey/monkey_recovery.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_invariants.h"
#include "hosts/headless/play_script.h"
#include "hosts/headless/play_script_runner.h"

namespace fs = std::filesystem;

namespace {

// Writes each line as it comes, unbuffered, so that a crash loses none.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~ScriptFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  // Returns the line's number, counted from 1. The count goes on even when the file could not be
  // opened or written, so failures and the expectation keep matching numbers.
  int add(const std::string& line) {
    const std::string text = line + "\n";
    if (fd_ >= 0 && ::write(fd_, text.data(), text.size()) < 0) {
      engine::log("MONKEY: cannot write the script");
    }
    return ++lines_;
  }

 private:
  int fd_;
  int lines_ = 0;
};

// Counts the virtual time that passes, across relaunches (which start the frame count again).
class PlayClock {
 public:
  PlayClock() : last_(frames()) {}
  double seconds() {
    const std::uint64_t now = frames();
    // Going from frame 500 to 520 adds 20. If a relaunch came between and the count now stands at
    // 20, it is below last_, so the 20 frames since the launch are added instead of a negative
    // difference.
    frames_ += now >= last_ ? now - last_ : now;
    last_ = now;
    return double(frames_) * engine::Director::instance().getAnimationInterval();
  }

 private:
  static std::uint64_t frames() { return engine::Director::instance().getTotalFrames(); }
  std::uint64_t last_;
  std::uint64_t frames_ = 0;
};

// The text after the last marker, up to the next `end`: ", screen " and ")" take MainMenu out of
// "(frame 12, screen MainMenu)". Without the marker the result is empty; without the end it is the
// rest of the message, since substr cuts an overlong length.
std::string afterMarker(const std::string& message, const std::string& marker,
                        const std::string& end) {
  const auto at = message.rfind(marker);
  if (at == std::string::npos) return {};
  const auto from = at + marker.size();
  return message.substr(from, message.find(end, from) - from);
}

std::string frameAndScreen() {
  const engine::Director& director = engine::Director::instance();
  return " (frame " + std::to_string(director.getTotalFrames()) + ", screen " +
         mainLayerClassName(director.getRunningScene()) + ")";
}

// Kind and where name the fault, while the message is for the reader. The order of the tests
// matters: a broken invariant or an absent asset that shows up on the expectation's line keeps its
// own kind and does not count as no-way-out.
MonkeyFailure classify(const PlayScriptRunner::Failure& failure, int expectationLine) {
  const std::string& message = failure.message;
  if (message.starts_with("invariant ")) {
    // "invariant " is 10 characters long, so the kind is what stands between it and the first
    // colon.
    const std::string kind = message.substr(10, message.find(':') - 10);
    // A touch under a dialog is one fault per screen and per what took it.
    std::string where = afterMarker(message, ", screen ", ")");
    if (const std::string taker = afterMarker(message, " by ", ", which"); !taker.empty())
      where += " " + taker;
    return {kind, where, message, failure.line};
  }
  if (message.starts_with("missing ") || message.starts_with("cannot decode ")) {
    // The frame goes only into the message: it differs from run to run and would make the same
    // fault look like a new one if it were part of where.
    return {"strict-asset", message, message + frameAndScreen(), failure.line};
  }
  if (failure.line == expectationLine) {
    return {"no-way-out", afterMarker(message, "running ", " "),
            "no-way-out: the way out did not reach the station map within " +
                std::to_string(int(MonkeyRecovery::kSeconds)) +
                " s of the game listening: " + message + frameAndScreen(),
            failure.line};
  }
  return {"script", message, message + frameAndScreen(), failure.line};
}

class Session {
 public:
  Session(const MonkeySession& session, HeadlessHost& host)
      : session_(session),
        host_(host),
        runner_(host, "shots", log_),
        script_(session.scriptPath),
        invariants_(host) {
    // The check holds `this`, so the session must stay at its address while the runner plays.
    // ScriptFile's deleted copy keeps it from being copied or moved.
    runner_.addCheck([this] { return invariants_.takeViolations(); });
  }

  std::optional<MonkeyFailure> play(double& played) {
    script_.add(monkeyScriptTitle(session_.screen, session_.seed));
    script_.add(monkeyRunWith(session_.screen, session_.seed));
    for (const std::string& line : session_.screen.wayIn) playLine(line);
    script_.add(kBodyBegins);
    // Started after the way in, so the time played does not include it; the value left at the end
    // does include the way out.
    PlayClock clock;
    // A given body takes the place of both the path's part and the random phase, but the way in,
    // the way out and the expectation are still played around it.
    if (session_.body) {
      for (const std::string& line : *session_.body) {
        if (failed()) break;
        playLine(line);
      }
    } else {
      for (const std::string& line : pathPart()) {
        if (failed()) break;
        playLine(line);
      }
      MonkeyPlayer monkey(session_.seed, {.stayWeight = session_.screen.stayWeight});
      // The random phase lasts as long wherever along the path it begins.
      const double randomEnds = clock.seconds() + session_.screen.playSeconds;
      // The run stops at the line that fails, as a replay of it does, even inside a gesture.
      while (!failed() && clock.seconds() < randomEnds) {
        for (const std::string& line : monkey.next(host_)) {
          if (failed()) break;
          playLine(line);
        }
      }
    }
    played = clock.seconds();
    script_.add(kBodyEnds);
    MonkeyRecovery recovery;
    const double recoveryStart = clock.seconds();
    // Played even after a failure in the body, and without a stop at a failing line. The time
    // handed over starts at 0 here, which is what the recovery's limits are measured against.
    for (auto lines = recovery.next(host_, 0); !lines.empty();
         lines = recovery.next(host_, clock.seconds() - recoveryStart)) {
      for (const std::string& line : lines) playLine(line);
    }
    const int expectation = playLine(MonkeyRecovery::kExpectation);
    played = clock.seconds();
    if (runner_.failures().empty()) return std::nullopt;
    // Only the first failure counts. When the body has failed already, a way out that then fails
    // too does not hide the cause.
    return classify(runner_.failures().front(), expectation);
  }

 private:
  bool failed() const { return !runner_.failures().empty(); }

  // Empty when the screen has no path, no directory is given or the file cannot be read; the run
  // then starts with the random phase. The heading put in front is a comment, which playLine
  // writes to the script but does not play.
  std::vector<std::string> pathPart() const {
    if (session_.screen.path.empty() || session_.pathsDir.empty()) return {};
    std::ifstream in(fs::path(session_.pathsDir) / session_.screen.path);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines = monkeyPathPart(text.str(), session_.seed);
    if (!lines.empty()) {
      lines.insert(lines.begin(),
                   "# " + std::to_string(lines.size()) + " commands of " + session_.screen.path);
    }
    return lines;
  }

  int playLine(const std::string& line) {
    // Written before it is played: if the game crashes on this line, the script already ends with
    // it.
    const int number = script_.add(line);
    if (line.empty() || line.front() == '#') return number;
    PlayScript parsed = parsePlayScript(line);
    if (!parsed.errors.empty() || parsed.commands.size() != 1) {
      // The monkey wrote a line the language does not take: a fault of the monkey itself.
      engine::log("MONKEY: bad line %d: %s", number, line.c_str());
      std::abort();
    }
    // Parsed alone, the command knows nothing of its place in the script, so it is given the
    // file's line number, which classify later compares with the expectation's.
    parsed.commands.front().line = number;
    runner_.play(parsed.commands.front());
    return number;
  }

  const MonkeySession& session_;
  HeadlessHost& host_;
  std::ostringstream log_;
  PlayScriptRunner runner_;
  ScriptFile script_;
  PlayInvariants invariants_;
};

}  // namespace

std::string monkeyScriptTitle(const MonkeyScreen& screen, std::uint32_t seed) {
  return "# monkey: " + screen.name + ", seed " + std::to_string(seed);
}

// Station 4 with seed 17 gives "# run with: --station 4 --seed 17 --invariants"; a screen without
// options starts at --seed.
std::string monkeyRunWith(const MonkeyScreen& screen, std::uint32_t seed) {
  std::string options = "# run with: ";
  if (!screen.runOptions.empty()) options += screen.runOptions + " ";
  return options + "--seed " + std::to_string(seed) + " --invariants";
}

std::vector<std::string> monkeyPathPart(const std::string& scriptText, std::uint32_t seed) {
  static constexpr const char* kOneFrame = "wait 0.0333";
  std::vector<std::string> commands;
  std::istringstream in(scriptText);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    if (line.front() == '#' || line.starts_with("include ")) continue;
    // What a path checks or draws is no part of play, but its time is: a shot or a colour takes
    // a frame, and a scene expectation waits for a change of scene to end.
    if (line.starts_with("shot ") || line.starts_with("expect colour ")) {
      commands.push_back(kOneFrame);
    } else if (line.starts_with("expect scene ") || !line.starts_with("expect ")) {
      // Other expectations are dropped without a wait in their place.
      commands.push_back(line);
    }
  }
  // Its own generator, so that the monkey's choices after the cut stay those of the seed.
  std::mt19937 random(seed ^ 0x5EEDu);
  // About half the seeds get no part at all. The test for empty comes first because the range
  // below, 1 to the size, needs at least one command. With 40 commands and a cut of 13 the first
  // 13 are kept, even if that leaves a finger down; MonkeyPlayer::next lifts it.
  if (commands.empty() || std::bernoulli_distribution(0.5)(random)) return {};
  const auto cut = std::uniform_int_distribution<std::size_t>(1, commands.size())(random);
  commands.resize(cut);
  return commands;
}

// The data directory belongs to this run alone: it is removed at the end with all it holds, so
// runs played at the same time need different ones. `played` stays 0 if the game does not start.
std::optional<MonkeyFailure> playMonkeySession(const MonkeySession& session, double& played) {
  played = 0;
  std::error_code ec;
  fs::create_directories(session.dataDir, ec);
  engine::setLogToStandardError(false);
  // As the executable does: the game's generator is seeded before the game starts.
  std::srand(session.seed);
  std::optional<MonkeyFailure> failure;
  {
    // The inner block ends the session first and then the host, which the session refers to, and
    // both are gone before their data directory is removed.
    HeadlessHost host({session.assetsDir, session.dataDir, monkeyApplication(session.screen)});
    Session play(session, host);
    failure = host.start() ? play.play(played)
                           : MonkeyFailure{"script", "start", "the game did not start", 0};
  }
  fs::remove_all(session.dataDir, ec);
  engine::setLogToStandardError(true);
  return failure;
}
