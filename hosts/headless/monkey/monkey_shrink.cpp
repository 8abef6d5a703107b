#include "hosts/headless/monkey/monkey_shrink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script.h"
#include "hosts/headless/play_script_runner.h"

namespace {

// Shorter waits than this are as good as none: the drop phase tries that.
constexpr double kShortestSeconds = 0.05;

// The frames a line takes when all it does is pass time with a finger or a key (docs/
// play-scripts.md); none for a line with an outside effect or none of its own.
std::optional<int> framesOf(const std::string& line) {
  const PlayScript parsed = parsePlayScript(line);
  if (!parsed.errors.empty() || parsed.commands.size() != 1) return std::nullopt;
  const PlayCommand& command = parsed.commands.front();
  const int held = HeadlessHost::framesFor(command.seconds);
  switch (command.kind) {
    case PlayCommandKind::Wait:
      return held;
    case PlayCommandKind::Tap:
      return 2;
    case PlayCommandKind::Down:
    case PlayCommandKind::Up:
    case PlayCommandKind::KeyBack:
      return 1;
    case PlayCommandKind::Move:
      return command.count;
    case PlayCommandKind::Drag:
      return command.count + 2;
    case PlayCommandKind::Rub:
      return command.count + PlayScriptRunner::kRubApproachSteps + 2;
    case PlayCommandKind::Hold:
      return held + 2;
    default:
      return std::nullopt;
  }
}

// A wait of exactly that many frames.
std::string waitFor(int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "wait %.4g", frames / 30.0);
  return text;
}

class Shrinker {
 public:
  Shrinker(ScriptLines body, const TrialBatch& trial, std::size_t batchSize)
      : body_(std::move(body)), trial_(trial), batch_(std::max<std::size_t>(1, batchSize)) {}

  ScriptLines run() {
    dropChunks(std::max<std::size_t>(1, body_.size() / 2));
    dropRuns();
    while (simplifyOne()) {
    }
    dropChunks(1);
    dropRuns();
    return body_;
  }

 private:
  // Takes the first candidate, in order, that still fails the same way; false when none does.
  bool takeFirst(const std::vector<ScriptLines>& candidates) {
    for (std::size_t from = 0; from < candidates.size(); from += batch_) {
      const std::vector<ScriptLines> batch(
          candidates.begin() + long(from),
          candidates.begin() + long(std::min(candidates.size(), from + batch_)));
      for (auto& kept : trial_(batch)) {
        if (!kept) continue;
        body_ = std::move(*kept);
        return true;
      }
    }
    return false;
  }

  void dropChunks(std::size_t size) {
    for (; size >= 1; size /= 2) {
      while (!body_.empty()) {
        std::vector<ScriptLines> candidates;
        for (std::size_t at = 0; at < body_.size(); at += size) {
          ScriptLines without = body_;
          without.erase(without.begin() + long(at),
                        without.begin() + long(std::min(body_.size(), at + size)));
          candidates.push_back(std::move(without));
        }
        if (!takeFirst(candidates)) break;
      }
      if (size == 1) return;
    }
  }

  // Lines that only go together (down and up, background and foreground, a gesture's wait)
  // and that the aligned chunks cut apart: two and three in a row, from every line.
  void dropRuns() {
    for (std::size_t size : {3, 2}) {
      while (body_.size() > size) {
        std::vector<ScriptLines> candidates;
        for (std::size_t at = 0; at + size <= body_.size(); ++at) {
          ScriptLines without = body_;
          without.erase(without.begin() + long(at), without.begin() + long(at + size));
          candidates.push_back(std::move(without));
        }
        if (!takeFirst(candidates)) break;
      }
    }
  }

  // One step towards a plainer script, the first that keeps the failure: a few lines that only
  // pass time become one wait, two waits in a row one, a time or count halved.
  bool simplifyOne() {
    std::vector<ScriptLines> candidates;
    for (std::size_t size : {3, 2, 1}) {
      for (std::size_t at = 0; at + size <= body_.size(); ++at) {
        int frames = 0;
        bool onlyTime = true;
        for (std::size_t i = at; i < at + size; ++i) {
          const auto lineFrames = framesOf(body_[i]);
          onlyTime = onlyTime && lineFrames;
          frames += lineFrames.value_or(0);
        }
        const bool alreadyOneWait = size == 1 && body_[at].starts_with("wait ");
        if (!onlyTime || alreadyOneWait) continue;
        ScriptLines replaced = body_;
        replaced.erase(replaced.begin() + long(at), replaced.begin() + long(at + size));
        if (frames > 0) replaced.insert(replaced.begin() + long(at), waitFor(frames));
        candidates.push_back(std::move(replaced));
      }
    }
    for (std::size_t i = 0; i < body_.size(); ++i) {
      if (const auto shorter = shortenedLine(body_[i])) {
        candidates.push_back(body_);
        candidates.back()[i] = *shorter;
      }
    }
    return takeFirst(candidates);
  }

  ScriptLines body_;
  const TrialBatch& trial_;
  std::size_t batch_;
};

std::string formatted(double value, bool whole) {
  char text[32];
  if (whole) {
    std::snprintf(text, sizeof text, "%d", int(value));
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
  }
  return text;
}

}  // namespace

ScriptLines shrinkScript(ScriptLines body, const TrialBatch& trial, std::size_t batchSize) {
  return Shrinker(std::move(body), trial, batchSize).run();
}

std::optional<std::string> shortenedLine(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const auto end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (words.empty()) return std::nullopt;
  const std::string& command = words.front();
  const bool seconds = command == "wait" || command == "hold";
  // Targets before the number: a node path is one word, a point two.
  int targets = 0;
  if (command == "hold" || command == "move") targets = 1;
  if (command == "rub" || command == "drag") targets = 2;
  if (!seconds && targets == 0) return std::nullopt;
  std::size_t next = 1;
  for (int i = 0; i < targets && next < words.size(); ++i)
    next += words[next].starts_with('@') ? 1 : 2;
  if (next + 1 != words.size()) return std::nullopt;  // no number after the targets
  double value = 0;
  const std::string& word = words.back();
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  const double half = seconds ? std::round(value / 2 * 100) / 100 : std::floor(value / 2);
  if (seconds ? half < kShortestSeconds : half < 1) return std::nullopt;
  std::string shorter;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) shorter += words[i] + " ";
  return shorter + formatted(half, !seconds);
}
