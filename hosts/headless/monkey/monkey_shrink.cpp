#include "hosts/headless/monkey/monkey_shrink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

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

// Lines that only pass time, from `at`, replaced by one wait of the same frames (by nothing when
// they take none); none when one of them does more, or it is a single wait already.
std::optional<ScriptLines> asOneWait(const ScriptLines& body, std::size_t at, std::size_t size) {
  if (at + size > body.size() || (size == 1 && body[at].starts_with("wait "))) return std::nullopt;
  int frames = 0;
  for (std::size_t i = at; i < at + size; ++i) {
    const auto lineFrames = framesOf(body[i]);
    if (!lineFrames) return std::nullopt;
    frames += *lineFrames;
  }
  ScriptLines replaced = body;
  replaced.erase(replaced.begin() + long(at), replaced.begin() + long(at + size));
  if (frames > 0) replaced.insert(replaced.begin() + long(at), waitFor(frames));
  return replaced;
}

std::optional<ScriptLines> without(const ScriptLines& body, std::size_t at, std::size_t size) {
  if (at + size > body.size()) return std::nullopt;
  ScriptLines left = body;
  left.erase(left.begin() + long(at), left.begin() + long(at + size));
  return left;
}

class Shrinker {
 public:
  Shrinker(ScriptLines body, const TrialBatch& trial, std::size_t batchSize,
           std::chrono::steady_clock::time_point deadline)
      : body_(std::move(body)),
        trial_(trial),
        batch_(std::max<std::size_t>(1, batchSize)),
        deadline_(deadline) {}

  ScriptLines run() {
    for (std::size_t size = body_.size() / 2; size >= 2; size /= 2) {
      sweep([size](const ScriptLines& body, std::size_t at) {
        return at % size == 0 ? without(body, at, size) : std::nullopt;
      });
    }
    dropLinesAndRuns();
    for (std::size_t size : {3, 2, 1}) {
      sweep([size](const ScriptLines& body, std::size_t at) { return asOneWait(body, at, size); });
    }
    sweep([](const ScriptLines& body, std::size_t at) -> std::optional<ScriptLines> {
      const auto shorter = shortenedLine(body[at]);
      if (!shorter) return std::nullopt;
      ScriptLines changed = body;
      changed[at] = *shorter;
      return changed;
    });
    dropLinesAndRuns();
    return body_;
  }

 private:
  using Edit = std::function<std::optional<ScriptLines>(const ScriptLines&, std::size_t)>;

  // Single lines, then runs of two and three from every line: lines that only go together (a
  // down and its up, background and foreground) and that the aligned chunks cut apart.
  void dropLinesAndRuns() {
    for (std::size_t size : {1, 2, 3}) {
      sweep([size](const ScriptLines& body, std::size_t at) { return without(body, at, size); });
    }
  }

  // Tries the edit at every line from the first on, a batch of lines at a time, and keeps the
  // first that still fails the same way; goes on from where it was kept. Sweeps again while a
  // sweep keeps something, a few times at most, and stops at the deadline.
  void sweep(const Edit& edit) {
    for (int round = 0; round < kRounds; ++round) {
      bool kept = false;
      for (std::size_t at = 0; at < body_.size();) {
        if (std::chrono::steady_clock::now() > deadline_) return;
        std::vector<ScriptLines> batch;
        std::vector<std::size_t> where;
        for (std::size_t p = at; p < body_.size() && batch.size() < batch_; ++p) {
          if (auto candidate = edit(body_, p)) {
            batch.push_back(std::move(*candidate));
            where.push_back(p);
          }
        }
        if (batch.empty()) break;
        std::vector<std::optional<ScriptLines>> results = trial_(batch);
        const auto first = std::find_if(results.begin(), results.end(),
                                        [](const auto& result) { return result.has_value(); });
        if (first == results.end()) {
          at = where.back() + 1;
          continue;
        }
        body_ = std::move(**first);
        at = where[std::size_t(first - results.begin())];
        kept = true;
      }
      if (!kept) return;
    }
  }

  static constexpr int kRounds = 3;
  ScriptLines body_;
  const TrialBatch& trial_;
  std::size_t batch_;
  std::chrono::steady_clock::time_point deadline_;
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

ScriptLines shrinkScript(ScriptLines body, const TrialBatch& trial, std::size_t batchSize,
                         std::chrono::seconds budget) {
  return Shrinker(std::move(body), trial, batchSize, std::chrono::steady_clock::now() + budget)
      .run();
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
