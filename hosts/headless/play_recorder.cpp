#include "hosts/headless/play_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_host.h"

using engine::Vec2;

namespace {

// The longest wait a script takes; longer pauses are written as several.
constexpr uint64_t kLongestWaitFrames = 3600 * 30;
// The most steps one move, drag or hold may have.
constexpr uint64_t kMostSteps = 10000;
constexpr int kDefaultDragSteps = 10;
// A script's rub: ten steps onto its second target, then small moves right, left, right, ...
constexpr std::size_t kRubApproachSteps = 10;
constexpr float kRubStroke = 6;

// A number as a script writes it: at most `decimals` places, no trailing zeros.
std::string number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string written = text;
  if (written.find('.') != std::string::npos) {
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.') written.pop_back();
  }
  return written == "-0" ? "0" : written;
}

// Points are kept to a hundredth, as they are written, so that what the recorder compares is
// what the replay reads.
Vec2 written(Vec2 p) {
  return {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100};
}

std::string pointText(Vec2 p) {
  return number(p.x, 2) + " " + number(p.y, 2);
}

// Seconds that a script's wait turns back into exactly `frames` frames (round(30 s)).
std::string secondsText(uint64_t frames) {
  const double interval = engine::Director::instance().getAnimationInterval();
  return number(double(frames) * interval, frames % 3 == 0 ? 1 : 4);
}

bool near(Vec2 a, Vec2 b) {
  return std::fabs(a.x - b.x) <= PlayRecorder::kStepTolerance &&
         std::fabs(a.y - b.y) <= PlayRecorder::kStepTolerance;
}

// Whether moves [first, first + steps) are where `steps` equal steps from `from` put them (the
// runner's own arithmetic), one a frame.
template <class Moves>
bool equalSteps(Vec2 from, const Moves& moves, std::size_t first, std::size_t steps) {
  const Vec2 to = moves[first + steps - 1].point;
  for (std::size_t i = 1; i <= steps; ++i) {
    const auto& move = moves[first + i - 1];
    if (move.frame != moves[first].frame + i - 1) return false;
    if (!near(from + (to - from) * (float(i) / float(steps)), move.point)) return false;
  }
  return true;
}

std::string sceneShown() {
  const engine::Director& director = engine::Director::instance();
  if (director.isInTransition()) return {};
  return mainLayerClassName(director.getRunningScene());
}

}  // namespace

PlayRecorder::PlayRecorder(const std::string& path, const std::vector<std::string>& header,
                           const std::string& runWith)
    : path_(path), out_(std::fopen(path.c_str(), "w"), std::fclose) {
  if (!out_) {
    engine::log("RECORD: cannot write %s: %s", path.c_str(), std::strerror(errno));
    return;
  }
  for (const std::string& comment : header) line("# " + comment);
  line("# run with: " + runWith);
  played_ = now();
}

uint64_t PlayRecorder::now() const {
  return engine::Director::instance().getTotalFrames();
}

void PlayRecorder::line(const std::string& text) {
  if (!out_) return;
  std::fputs((text + "\n").c_str(), out_.get());
  // Through to the file at once: a crash loses nothing already played.
  std::fflush(out_.get());
}

void PlayRecorder::waitUntil(uint64_t frames) {
  while (frames > played_) {
    const uint64_t wait = std::min(frames - played_, kLongestWaitFrames);
    line("wait " + secondsText(wait));
    played_ += wait;
  }
}

void PlayRecorder::command(uint64_t first, uint64_t frames, const std::string& text) {
  waitUntil(first - 1);
  line(text);
  played_ = std::max(played_, first - 1 + frames);
}

// Touches ------------------------------------------------------------------------------------

void PlayRecorder::touch(engine::TouchPhase phase, Vec2 point) {
  const uint64_t frame = now() + 1;
  point = written(point);
  if (phase == engine::TouchPhase::Began) {
    if (touch_) return;  // one finger: the host ends a touch before the next begins
    Touch began{.downFrame = frame, .target = pointText(point), .start = point};
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (const std::string path = touchPathAt(scene, point); !path.empty()) {
      began.target = path;
      began.start = centreOnScreen(findNodeByPath(scene, path));
    }
    began.finger = began.start;
    touch_ = std::move(began);
    return;
  }
  if (!touch_) return;
  if (phase == engine::TouchPhase::Moved) {
    touch_->moves.push_back({frame, point});
    return;
  }
  // Ended or cancelled: the finger lifts where it last was.
  if (touch_->downWritten || !writeSimpleTouch(frame)) {
    writeTouchSoFar();
    command(frame, 1, "up");
  }
  touch_.reset();
  writeHeldLines();
}

// A touch that is one `tap`, `hold`, `drag` or `rub`: false when it is none of them.
bool PlayRecorder::writeSimpleTouch(uint64_t upFrame) {
  const Touch& t = *touch_;
  const uint64_t between = upFrame - t.downFrame - 1;
  if (t.moves.empty() && between == 0) {
    command(t.downFrame, 2, "tap " + t.target);
    return true;
  }
  if (t.moves.empty() && between <= kLongestWaitFrames) {
    command(t.downFrame, between + 2, "hold " + t.target + " " + secondsText(between));
    return true;
  }
  const std::size_t steps = t.moves.size();
  if (steps == 0 || steps > kMostSteps || t.moves.front().frame != t.downFrame + 1 ||
      upFrame != t.moves.back().frame + 1) {
    return false;
  }
  if (equalSteps(t.start, t.moves, 0, steps)) {
    std::string drag = "drag " + t.target + " " + pointText(t.moves.back().point);
    if (steps != kDefaultDragSteps) drag += " " + std::to_string(steps);
    command(t.downFrame, steps + 2, drag);
    return true;
  }
  if (steps <= kRubApproachSteps || !equalSteps(t.start, t.moves, 0, kRubApproachSteps)) {
    return false;
  }
  const Vec2 over = t.moves[kRubApproachSteps - 1].point;
  for (std::size_t i = kRubApproachSteps; i < steps; ++i) {
    const std::size_t stroke = i - kRubApproachSteps;
    const Vec2 expected = over + Vec2(stroke % 2 == 0 ? kRubStroke : -kRubStroke, 0);
    if (t.moves[i].frame != t.moves[i - 1].frame + 1 || !near(t.moves[i].point, expected)) {
      return false;
    }
  }
  command(
      t.downFrame, steps + 2,
      "rub " + t.target + " " + pointText(over) + " " + std::to_string(steps - kRubApproachSteps));
  return true;
}

void PlayRecorder::writeTouchSoFar() {
  if (!touch_) return;
  if (!touch_->downWritten) {
    command(touch_->downFrame, 1, "down " + touch_->target);
    touch_->downWritten = true;
  }
  writeMoves();
}

// Runs of equal steps, one a frame, as one `move X Y STEPS` each, the longest first.
void PlayRecorder::writeMoves() {
  Touch& t = *touch_;
  for (std::size_t first = 0; first < t.moves.size();) {
    std::size_t steps = 1;
    while (first + steps < t.moves.size() && steps < kMostSteps &&
           equalSteps(t.finger, t.moves, first, steps + 1)) {
      ++steps;
    }
    const Move& last = t.moves[first + steps - 1];
    std::string move = "move " + pointText(last.point);
    if (steps > 1) move += " " + std::to_string(steps);
    command(t.moves[first].frame, steps, move);
    t.finger = last.point;
    first += steps;
  }
  t.moves.clear();
}

// Other input and events ----------------------------------------------------------------------

void PlayRecorder::backKey() {
  writeTouchSoFar();
  command(now() + 1, 1, "key back");
}

void PlayRecorder::phoneClose() {
  writeTouchSoFar();
  command(now() + 1, 1, "phone close");
}

void PlayRecorder::background() {
  writeTouchSoFar();
  waitUntil(now());
  line("app background");
}

void PlayRecorder::foreground() {
  writeTouchSoFar();
  waitUntil(now());
  line("app foreground");
}

void PlayRecorder::restart() {
  writeTouchSoFar();
  touch_.reset();
  waitUntil(now());
  line("restart");
  played_ = 0;  // the relaunched game counts its frames afresh
}

void PlayRecorder::phoneEvent(PhoneEvent event) {
  switch (event) {
    case PhoneEvent::BannerReported:
      noteLines({"# The phone reports its banner's height."});
      return;
    case PhoneEvent::InterstitialShown:
      // Each showing answers a request the game has just sent.
      noteLines({"# The phone shows its interstitial.", "expect sent loadAdMobInterstitial"});
      return;
    case PhoneEvent::InterstitialClosedByItself:
      noteLines({"# The interstitial closes by itself."});
      return;
  }
}

void PlayRecorder::noteLines(const std::vector<std::string>& lines) {
  if (touch_) {
    held_.insert(held_.end(), lines.begin(), lines.end());
    return;
  }
  // The phone acts inside a frame, before the director counts it: the lines hold once it is run.
  waitUntil(now() + 1);
  for (const std::string& text : lines) line(text);
}

void PlayRecorder::writeHeldLines() {
  for (const std::string& text : held_) line(text);
  held_.clear();
}

void PlayRecorder::expectSceneShown() {
  if (engine::Director::instance().isEnded()) {
    line("expect ended");  // the exit dialog's "yes"
    return;
  }
  const std::string scene = sceneShown();
  line(scene.empty() ? "# (a scene change is under way: no scene check)" : "expect scene " + scene);
}

void PlayRecorder::shot(const std::string& file) {
  writeTouchSoFar();
  waitUntil(now());
  expectSceneShown();
  command(now() + 1, 1, "shot " + file);
}

void PlayRecorder::finish() {
  writeTouchSoFar();
  writeHeldLines();
  waitUntil(now());
  expectSceneShown();
  line("# The end of the recording.");
}
