// PlayScriptRunner: plays a parsed play script on a started host (the headless host, or the
// window for a player to watch) and judges its expectations. Every failure (a failed expectation, a
// target that is not there, a strict-mode miss) prints "FAIL line N: ..." and the run goes on, so
// one run shows every fault; the run ends by printing where its screenshots went (if it took any)
// and PASS or FAIL. Frame counts of each command: docs/play-scripts.md.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/play_host.h"
#include "hosts/headless/play_script.h"

class PlayScriptRunner {
 public:
  // Screenshots are written into shotsDir (created when needed).
  PlayScriptRunner(PlayHost& host, std::string shotsDir, std::ostream& out);

  // True when the script parsed and every command passed. Parse errors fail before anything runs.
  // A host that stops (its window closed) ends the run at the command it was on, as a failure.
  bool run(const PlayScript& script);

  // For a player that chooses each command from what it sees (the monkey): plays one command as
  // run() plays each of a script's, with its checks, and prints nothing more.
  void play(const PlayCommand& command);
  bool passed() const { return passed_; }
  struct Failure {
    int line;  // 0: at start
    std::string message;
  };
  const std::vector<Failure>& failures() const { return failures_; }
  // A check run after every command (the play checks, --invariants); each message it returns
  // fails the command's line.
  using Check = std::function<std::vector<std::string>()>;
  void addCheck(Check check) { checks_.push_back(std::move(check)); }

  // Longest a scene expectation waits for a transition to end, in virtual seconds.
  static constexpr double kSceneSettleSeconds = 5;
  // Moves onto the second target of a rub, and the size of its small moves, in design points.
  static constexpr int kRubApproachSteps = 10;
  static constexpr float kRubStroke = 6;
  // How far a node's vertical scale may be from the expected one.
  static constexpr float kScaleTolerance = 1e-3f;
  // How far each colour channel of a pixel may be from the expected one (smoothing, rounding).
  static constexpr int kColourTolerance = 8;

 private:
  void execute(const PlayCommand& command);
  void fail(int line, const std::string& message);
  // Reports strict-mode misses recorded since the last check, against the given line.
  void reportMisses(int line);
  std::optional<engine::Vec2> resolve(const PlayCommand& command, std::size_t index);
  // As resolve, for a finger: fails the line when the point is outside the design area.
  std::optional<engine::Vec2> resolveTouch(const PlayCommand& command, std::size_t index);
  bool fingerMustBe(const PlayCommand& command, bool down);
  void moveFinger(engine::Vec2 to, int steps);

  void expectScene(const PlayCommand& command);
  void expectPlayed(const PlayCommand& command);
  void expectNotPlayed(const PlayCommand& command);
  void expectSent(const PlayCommand& command);
  void expectNotSent(const PlayCommand& command);
  void expectGone(const PlayCommand& command);
  void expectSetting(const PlayCommand& command);
  void expectShown(const PlayCommand& command, bool wanted);
  void expectOpened(const PlayCommand& command);
  void expectNotOpened(const PlayCommand& command);
  void expectScaleY(const PlayCommand& command);
  void expectColour(const PlayCommand& command);
  void expectOver(const PlayCommand& command);
  void closeInterstitial(const PlayCommand& command);
  void lifecycle(const PlayCommand& command);
  void shot(const PlayCommand& command);
  void bridge(const PlayCommand& command);

  PlayHost& host_;
  std::string shotsDir_;
  std::ostream& out_;
  bool passed_ = true;
  std::vector<Failure> failures_;
  std::vector<Check> checks_;
  std::string source_;  // the included script of the command that runs; empty for the script
  std::size_t missesSeen_ = 0;
  std::size_t playedSeen_ = 0;
  std::size_t sentSeen_ = 0;
  std::size_t openedSeen_ = 0;
  int shotsWritten_ = 0;
};
