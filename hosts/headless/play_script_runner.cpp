/*
 * Drives a host through a parsed script one command at a time and judges what the game did. Each
 * command goes through play(), which executes it, then collects strict-mode misses, then runs the
 * added checks, so whatever turns up is charged to that command's line. Node paths are looked up
 * when a command runs, not when the script is parsed. Sounds, bridge messages and opened URLs are
 * read from the host as lists, with one index per list marking what earlier expectations have used
 * up. Every failure goes through fail(), which records it and lets the run go on.
 */
#include "hosts/headless/play_script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "engine/core/strict_mode.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/picture.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/view.h"
#include "hosts/headless/node_path.h"

using engine::Vec2;

namespace {

// Whether a stored value reads as the script's text.
bool settingMatches(const engine::SettingsStore::Value& value, const std::string& text) {
  // The text must be exactly "true" or "false"; "1" does not match a stored true.
  if (const bool* b = std::get_if<bool>(&value)) return text == (*b ? "true" : "false");
  if (const int* i = std::get_if<int>(&value)) return text == std::to_string(*i);
  // The tolerance grows with the expected value but has a floor: 250 accepts a difference of
  // 0.025, while 0.5 still accepts 0.0001.
  if (const float* f = std::get_if<float>(&value)) {
    float expected = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
    // from_chars stops at the first character it cannot use, so "0.5x" reads as 0.5 without an
    // error. Requiring the end of the text refuses it.
    return ec == std::errc() && end == text.data() + text.size() &&
           std::fabs(*f - expected) <= 1e-4f * std::max(1.0f, std::fabs(expected));
  }
  // std::get throws when the value holds another type, so a type added to Value needs its own
  // branch above this line.
  return std::get<std::string>(value) == text;
}

// Where `heard` holds every one of `wanted`, in order, from index `from` on: the index of the
// first one missing, or none when all are there.
std::optional<std::size_t> firstMissingInOrder(const std::vector<std::string>& heard,
                                               std::size_t from,
                                               const std::vector<std::string>& wanted) {
  // Clamped because a mark beyond the end of the list would make an invalid iterator; the search
  // then starts at the end and finds nothing.
  auto at = heard.begin() + static_cast<long>(std::min(from, heard.size()));
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Other entries may lie between the wanted ones: heard a, x, b satisfies a, b. Wanted b, a
    // gives 1, because no a follows the b.
    at = std::find(at, heard.end(), wanted[i]);
    if (at == heard.end()) return i;
    // Stepping past the match makes a repeated name need its own entry: wanted a, a against a
    // single a gives 1.
    ++at;
  }
  return std::nullopt;
}

// The check without order, for one name. It takes the same kind of mark as firstMissingInOrder and
// clamps it the same way.
bool heardSince(const std::vector<std::string>& heard, std::size_t from, const std::string& name) {
  const auto since = heard.begin() + static_cast<long>(std::min(from, heard.size()));
  return std::find(since, heard.end(), name) != heard.end();
}

// " after PREVIOUS" for the i-th of several names in order.
std::string afterPrevious(const std::vector<std::string>& names, std::size_t i) {
  return i > 0 ? " after " + names[i - 1] : "";
}

// The edges count as inside, so (0, 0) and (960, 640) can both be touched.
bool insideDesignArea(Vec2 p) {
  return p.x >= 0 && p.x <= kDesignWidth && p.y >= 0 && p.y <= kDesignHeight;
}

std::string hexColour(uint32_t rgb) {
  // The mask keeps the number to six hex digits, which fit the buffer together with the
  // terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "%06X", unsigned(rgb & 0xFFFFFF));
  return text;
}

// The software renderer reads one pixel in place; any other copies its frame back.
engine::Color4B pixelOfLastFrame(engine::Renderer& renderer, int x, int y) {
  if (const auto* software = dynamic_cast<const engine::HeadlessRenderer*>(&renderer))
    return software->pixelAt(x, y);
  const std::shared_ptr<engine::Picture> frame = renderer.readFrame();
  if (!frame) return {};
  // Rows lie pitch() bytes apart and a pixel takes four bytes: with a pitch of 64, pixel (3, 2)
  // starts at byte 2 * 64 + 3 * 4 = 140. The caller must have checked x and y against the frame
  // size.
  const uint8_t* p = frame->pixels.data() + std::size_t(y) * frame->pitch() + std::size_t(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// The host and the stream are kept by reference and must outlive the runner.
PlayScriptRunner::PlayScriptRunner(PlayHost& host, std::string shotsDir, std::ostream& out)
    : host_(host), shotsDir_(std::move(shotsDir)), out_(out) {}

bool PlayScriptRunner::run(const PlayScript& script) {
  for (const PlayScriptError& error : script.errors) fail(error.line, error.message);
  if (script.errors.empty()) {
    reportMisses(0);
    for (const PlayCommand& command : script.commands) {
      if (host_.stopped()) {
        // play() normally sets source_, but it is not reached here, so the failure needs it set by
        // hand to name the right script.
        source_ = command.source;
        fail(command.line, "not played: the host stopped");
        source_.clear();
        break;
      }
      play(command);
    }
  }
  if (shotsWritten_ > 0) {
    // With an error code, absolute() does not throw for a bad path, so the PASS or FAIL line is
    // still printed.
    std::error_code ec;
    out_ << shotsWritten_ << (shotsWritten_ == 1 ? " screenshot" : " screenshots") << " written to "
         << std::filesystem::absolute(shotsDir_, ec).string() << "\n";
  }
  out_ << (passed_ ? "PASS" : "FAIL") << std::endl;
  return passed_;
}

void PlayScriptRunner::play(const PlayCommand& command) {
  source_ = command.source;
  execute(command);
  // These steps run even when the command itself failed, so one line can report several failures.
  reportMisses(command.line);
  for (const Check& check : checks_) {
    for (const std::string& message : check()) fail(command.line, message);
  }
  source_.clear();
}

void PlayScriptRunner::fail(int line, const std::string& message) {
  passed_ = false;
  failures_.push_back({line, message});
  if (line > 0) {
    out_ << "FAIL " << (source_.empty() ? "" : source_ + " ") << "line " << line << ": " << message
         << "\n";
  } else {
    out_ << "FAIL at start: " << message << "\n";
  }
}

void PlayScriptRunner::reportMisses(int line) {
  // The list is left as it is and missesSeen_ remembers how far it was read: with three misses and
  // an index of 1, entries 1 and 2 are reported, each once.
  const auto& misses = engine::StrictMode::misses();
  for (; missesSeen_ < misses.size(); ++missesSeen_) {
    const engine::AssetMiss& miss = misses[missesSeen_];
    const std::string what = std::string(engine::missKindName(miss.kind)) + ": " + miss.name;
    fail(line,
         miss.reason.empty() ? "missing " + what : "cannot decode " + what + ": " + miss.reason);
  }
}

std::optional<Vec2> PlayScriptRunner::resolve(const PlayCommand& command, std::size_t index) {
  const PlayTarget& target = command.targets.at(index);
  // A plain point is returned as written, without asking the host. The range check for fingers is
  // left to resolveTouch, since expectations may look elsewhere.
  if (target.path.empty()) return target.point;
  if (const engine::Node* node = host_.findNode(target.path)) return centreOnScreen(node);
  fail(command.line, "no node " + target.path);
  return std::nullopt;
}

// No device can touch outside its screen: a node whose centre lies outside the design area
// cannot be touched either.
std::optional<Vec2> PlayScriptRunner::resolveTouch(const PlayCommand& command, std::size_t index) {
  const auto at = resolve(command, index);
  // An empty result passes straight through, as resolve() has already reported the missing node.
  if (!at || insideDesignArea(*at)) return at;
  // The coordinates are cut to whole numbers for the message, so a node at x = 960.4 is refused
  // although the text says 960.
  fail(command.line, command.targets.at(index).path + " is at (" + std::to_string(int(at->x)) +
                         ", " + std::to_string(int(at->y)) +
                         "), outside the 960 x 640 design area: no finger can touch it");
  return std::nullopt;
}

bool PlayScriptRunner::fingerMustBe(const PlayCommand& command, bool down) {
  if (host_.isFingerDown() == down) return true;
  fail(command.line, down ? "the finger is not down" : "the finger is already down");
  return false;
}

// Spreads the way evenly over the steps: from x = 0 to 100 in 4 steps sends 25, 50, 75 and 100.
// The last fraction is exactly 1, so the finger ends on the target. The start is read once, before
// the moves, to keep the points on one line.
void PlayScriptRunner::moveFinger(Vec2 to, int steps) {
  const Vec2 from = host_.fingerPosition();
  for (int i = 1; i <= steps; ++i) host_.touchMove(from + (to - from) * (float(i) / steps));
}

void PlayScriptRunner::execute(const PlayCommand& command) {
  using Kind = PlayCommandKind;
  // These commands put the finger down themselves, so they need it to be up first.
  const bool touching = command.kind == Kind::Tap || command.kind == Kind::Down ||
                        command.kind == Kind::Drag || command.kind == Kind::Rub ||
                        command.kind == Kind::Hold;
  const bool input = touching || command.kind == Kind::Move || command.kind == Kind::Up ||
                     command.kind == Kind::KeyBack;
  // Tested before the finger state, so a touch in the background gets this message alone. Waits
  // and expectations are not input and still run there.
  if (input && host_.isInBackground()) {
    fail(command.line, "the app is in the background (app foreground brings it back)");
    return;
  }
  if (touching && !fingerMustBe(command, false)) return;
  if ((command.kind == Kind::Move || command.kind == Kind::Up) && !fingerMustBe(command, true)) {
    return;
  }
  switch (command.kind) {
    case Kind::Wait:
      host_.advanceSeconds(command.seconds);
      return;
    case Kind::Tap:
      if (auto at = resolveTouch(command, 0)) host_.tap(*at);
      return;
    case Kind::Down:
      if (auto at = resolveTouch(command, 0)) host_.touchDown(*at);
      return;
    case Kind::Move:
      if (auto to = resolveTouch(command, 0)) moveFinger(*to, command.count);
      return;
    case Kind::Up:
      host_.touchUp();
      return;
    case Kind::Drag: {
      // Both ends are resolved before the finger goes down, so a bad second target cannot leave it
      // pressed, and two bad targets are both reported. The end point is therefore where the node
      // was before the touch.
      const auto from = resolveTouch(command, 0), to = resolveTouch(command, 1);
      if (!from || !to) return;
      host_.touchDown(*from);
      moveFinger(*to, command.count);
      host_.touchUp();
      return;
    }
    case Kind::Rub: {
      const auto from = resolveTouch(command, 0), over = resolveTouch(command, 1);
      if (!from || !over) return;
      host_.touchDown(*from);
      moveFinger(*over, kRubApproachSteps);
      // Each stroke is measured from the target, not from the last point: a count of 3 visits +6,
      // -6 and +6, so the finger travels 12 points between strokes.
      for (int i = 0; i < command.count; ++i) {
        host_.touchMove(*over + Vec2(i % 2 == 0 ? kRubStroke : -kRubStroke, 0));
      }
      host_.touchUp();
      return;
    }
    case Kind::Hold:
      // Time advances while the finger is still down; the release comes only after the whole hold.
      if (auto at = resolveTouch(command, 0)) {
        host_.touchDown(*at);
        host_.advanceSeconds(command.seconds);
        host_.touchUp();
      }
      return;
    case Kind::KeyBack:
      host_.pressBack();
      return;
    case Kind::Bridge:
      bridge(command);
      return;
    case Kind::ExpectScene:
      expectScene(command);
      return;
    case Kind::ExpectPlayed:
      expectPlayed(command);
      return;
    case Kind::ExpectNotPlayed:
      expectNotPlayed(command);
      return;
    case Kind::ExpectSent:
      expectSent(command);
      return;
    case Kind::ExpectNotSent:
      expectNotSent(command);
      return;
    case Kind::ExpectSetting:
      expectSetting(command);
      return;
    case Kind::ExpectVisible:
    case Kind::ExpectHidden:
      expectShown(command, command.kind == Kind::ExpectVisible);
      return;
    case Kind::ExpectGone:
      expectGone(command);
      return;
    case Kind::ExpectOpened:
      expectOpened(command);
      return;
    case Kind::ExpectNotOpened:
      expectNotOpened(command);
      return;
    case Kind::ExpectScaleY:
      expectScaleY(command);
      return;
    case Kind::ExpectColour:
      expectColour(command);
      return;
    case Kind::ExpectOver:
      expectOver(command);
      return;
    case Kind::ExpectEnded:
      if (!engine::Director::instance().isEnded()) fail(command.line, "the game has not ended");
      return;
    case Kind::PhoneClose:
      closeInterstitial(command);
      return;
    case Kind::NetworkDelay:
      host_.setNetworkAnswerDelay(command.seconds);
      return;
    case Kind::AppBackground:
    case Kind::AppForeground:
      lifecycle(command);
      return;
    case Kind::Shot:
      shot(command);
      return;
    case Kind::Restart:
      if (!host_.restart()) fail(command.line, "the application did not start again");
      return;
  }
}

// Expectations ------------------------------------------------------------------------------

void PlayScriptRunner::expectScene(const PlayCommand& command) {
  engine::Director& director = engine::Director::instance();
  // The time limit becomes a frame budget. The loop stops early once the transition is over or the
  // game ends, and runs no frame when there is no transition.
  for (int left = PlayHost::framesFor(kSceneSettleSeconds);
       left > 0 && director.isInTransition() && !director.isEnded(); --left) {
    host_.advanceFrames(1);
  }
  // Asked before the transition test, because the loop also stops when the game ends in the middle
  // of a transition.
  if (director.isEnded()) {
    fail(command.line, "the game has ended");
    return;
  }
  if (director.isInTransition()) {
    fail(command.line, "a scene transition is still running");
    return;
  }
  const std::string running = mainLayerClassName(director.getRunningScene());
  if (running != command.text) {
    fail(command.line, "expected scene " + command.text + ", running " +
                           (running.empty() ? std::string("none") : running));
  }
}

// The sounds started since the previous `expect played`, in order; the mark then moves past
// everything heard so far.
void PlayScriptRunner::expectPlayed(const PlayCommand& command) {
  const std::vector<std::string> started = host_.startedSounds();
  const auto missing = firstMissingInOrder(started, playedSeen_, command.names);
  // Moves to the end of the list even when a name is missing or later sounds went unmentioned.
  // After a, b, c, expecting only a also uses up b and c, so a later expectation of b needs a new
  // start of it.
  playedSeen_ = started.size();
  if (missing) {
    fail(command.line,
         command.names[*missing] + " was not played" + afterPrevious(command.names, *missing));
  }
}

// Reads from the same mark as `expect played` without moving it.
void PlayScriptRunner::expectNotPlayed(const PlayCommand& command) {
  const std::vector<std::string> started = host_.startedSounds();
  for (const std::string& path : command.names) {
    if (heardSince(started, playedSeen_, path)) fail(command.line, path + " was played");
  }
}

// The messages sent since the previous `expect sent`, in order; the mark then moves on.
void PlayScriptRunner::expectSent(const PlayCommand& command) {
  const std::vector<std::string> sent = host_.sentBridgeMethods();
  const auto missing = firstMissingInOrder(sent, sentSeen_, command.names);
  // Moved before the result is judged, so a failed expectation does not leave old messages for the
  // next one.
  sentSeen_ = sent.size();
  if (missing) {
    fail(command.line, "no message " + command.names[*missing] + " was sent" +
                           afterPrevious(command.names, *missing));
  }
}

// Leaves sentSeen_ alone, so a following `expect sent` can still find the same messages.
void PlayScriptRunner::expectNotSent(const PlayCommand& command) {
  if (heardSince(host_.sentBridgeMethods(), sentSeen_, command.text)) {
    fail(command.line, "message " + command.text + " was sent");
  }
}

void PlayScriptRunner::expectSetting(const PlayCommand& command) {
  for (const auto& entry : engine::SettingsStore::shared().entries()) {
    // The first entry with the key decides; falling out of the loop means no entry has it, which
    // gets a different message from a wrong value.
    if (entry.key != command.text) continue;
    if (!settingMatches(entry.value, command.value)) {
      fail(command.line, "expected " + entry.key + " " + command.value + ", stored " +
                             engine::formatSettingsEntry(entry));
    }
    return;
  }
  fail(command.line, "setting " + command.text + " is not set");
}

// The node must exist for both forms: a missing one fails `hidden` as well as `visible`. Absence
// is what expectGone tests.
void PlayScriptRunner::expectShown(const PlayCommand& command, bool wanted) {
  const std::string& path = command.targets.front().path;
  const engine::Node* node = host_.findNode(path);
  if (!node) {
    fail(command.line, "no node " + path);
  } else if (engine::isShownWithAncestors(node) != wanted) {
    fail(command.line, path + (wanted ? " is hidden" : " is visible"));
  }
}

// Looks only at whether the path finds a node, so a node that is merely hidden still fails.
void PlayScriptRunner::expectGone(const PlayCommand& command) {
  const std::string& path = command.targets.front().path;
  if (host_.findNode(path)) fail(command.line, path + " is still there");
}

void PlayScriptRunner::expectOpened(const PlayCommand& command) {
  const std::vector<std::string> opened = host_.openedUrls();
  const bool found = heardSince(opened, openedSeen_, command.text);
  openedSeen_ = opened.size();
  if (!found) fail(command.line, command.text + " was not opened");
}

// Reads from the same mark as `expect opened` without moving it; no URL: nothing was opened.
void PlayScriptRunner::expectNotOpened(const PlayCommand& command) {
  const std::vector<std::string> opened = host_.openedUrls();
  if (command.text.empty()) {
    // Any URL past the mark fails the line, and the first such one is named.
    if (openedSeen_ < opened.size()) fail(command.line, opened[openedSeen_] + " was opened");
  } else if (heardSince(opened, openedSeen_, command.text)) {
    fail(command.line, command.text + " was opened");
  }
}

void PlayScriptRunner::expectScaleY(const PlayCommand& command) {
  // No target means the main layer of the running scene; command.text then serves only as its name
  // in messages.
  const bool screen = command.targets.empty();
  const engine::Node* node = screen ? mainLayer(engine::Director::instance().getRunningScene())
                                    : host_.findNode(command.targets.front().path);
  const std::string name = screen ? command.text : command.targets.front().path;
  if (!node) {
    fail(command.line, screen ? "no scene with a main layer is running" : "no node " + name);
    return;
  }
  const float scale = node->getScaleY();
  if (std::fabs(scale - float(command.scale)) > kScaleTolerance) {
    fail(command.line, "expected " + name + " scaled " + std::to_string(command.scale) +
                           " vertically, scaled " + std::to_string(scale));
  }
}

// Draws a frame, as the player would see it next, and reads the pixel under the target.
void PlayScriptRunner::expectColour(const PlayCommand& command) {
  // The point is fixed before the frame below runs, so a node that moves in that frame is sampled
  // at its earlier place. Bounds are checked later, in frame pixels.
  const auto at = resolve(command, 0);
  if (!at) return;
  engine::Renderer* renderer = host_.renderer();
  const engine::View* view = engine::Director::instance().getView();
  if (!renderer || !view) {
    fail(command.line, "no frame can be drawn");
    return;
  }
  engine::Director::instance().requestFrame();
  host_.advanceFrames(1);
  const engine::Vec2 pixel = view->designToWindow(*at);
  const int x = int(pixel.x), y = int(pixel.y);
  // Pixel indices end one below the width and height, so a coordinate equal to either is already
  // outside.
  if (x < 0 || y < 0 || x >= renderer->width() || y >= renderer->height()) {
    fail(command.line, "the point is outside the frame");
    return;
  }
  const engine::Color4B seen = pixelOfLastFrame(*renderer, x, y);
  const uint32_t rgb = uint32_t(seen.r) << 16 | uint32_t(seen.g) << 8 | seen.b;
  // Compares one channel at a time, as signed numbers so the difference cannot wrap. Expected
  // FF8000 accepts F88800, with differences of 7, 8 and 0; a difference of 9 in one channel fails.
  const auto near = [](uint32_t a, uint32_t b, int shift) {
    return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= kColourTolerance;
  };
  if (!near(rgb, command.colour, 16) || !near(rgb, command.colour, 8) ||
      !near(rgb, command.colour, 0)) {
    fail(command.line, "expected colour " + hexColour(command.colour) + ", seen " + hexColour(rgb));
  }
}

// Only the first target's point is tested against the second target's box; how far the two overlap
// does not matter. The command must carry both targets.
void PlayScriptRunner::expectOver(const PlayCommand& command) {
  const auto at = resolve(command, 0);
  if (!at) return;
  const std::string& path = command.targets[1].path;
  const engine::Node* node = host_.findNode(path);
  if (!node) {
    fail(command.line, "no node " + path);
    return;
  }
  if (!boxOnScreen(node).containsPoint(*at)) {
    std::string message = "(";
    message += std::to_string(int(at->x)) + ", " + std::to_string(int(at->y)) + ") is not over ";
    fail(command.line, message + path);
  }
}

// Actions with outside effects -------------------------------------------------------------

void PlayScriptRunner::bridge(const PlayCommand& command) {
  host_.deliverBridgeMessage(command.text);
  // Runs a frame after the delivery, so the checks and the next command see the game one frame
  // later.
  host_.advanceFrames(1);
}

// As the player's tap on the close box: the interstitial goes and the game hears of it in the
// next frame.
void PlayScriptRunner::closeInterstitial(const PlayCommand& command) {
  if (!host_.closeInterstitial()) fail(command.line, "no interstitial is shown");
}

void PlayScriptRunner::lifecycle(const PlayCommand& command) {
  const bool toBackground = command.kind == PlayCommandKind::AppBackground;
  // Asking for the state the app is already in is a failure, and the host is not called.
  if (host_.isInBackground() == toBackground) {
    fail(command.line, toBackground ? "the app is already in the background"
                                    : "the app is not in the background");
    return;
  }
  if (toBackground) {
    host_.background();
  } else {
    host_.foreground();
  }
}

void PlayScriptRunner::shot(const PlayCommand& command) {
  std::error_code ec;
  std::filesystem::create_directories(shotsDir_, ec);
  const std::string path = (std::filesystem::path(shotsDir_) / command.text).string();
  // The error code is tested, not the return value, because create_directories returns false for a
  // folder that already exists. If the folder could not be made, no save is tried.
  if (ec || !host_.saveFrame(path)) {
    fail(command.line, "could not write " + path);
  } else {
    // Counts successful saves for the closing line of run(); writing the same name twice counts as
    // two.
    ++shotsWritten_;
  }
}
