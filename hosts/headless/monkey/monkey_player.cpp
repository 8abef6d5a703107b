#include "hosts/headless/monkey/monkey_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "hosts/headless/game_probe.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_script.h"

using engine::Node;
using engine::Vec2;

namespace {

// Nodes larger than this share of the screen are backgrounds, not something to touch.
constexpr float kLargestNodeShare = 0.45f;

std::string line(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string secondsText(double seconds) {
  return line("%.2f", seconds);
}

std::string pointText(Vec2 point) {
  return line("%.0f %.0f", std::clamp(std::round(point.x), 0.0f, kDesignWidth),
              std::clamp(std::round(point.y), 0.0f, kDesignHeight));
}

// What has just come into view is most likely what the screen offers next: for a few gestures
// it is touched this much more often.
constexpr long kFreshGestures = 3;
constexpr double kFreshBoost = 4;
// A node that answered with a sound is touched up to this many times more often again.
constexpr int kMostAnswers = 3;

// Where a node sits: the names (or, without one, the places among siblings) from the scene
// down. The same for the same node in every run, unlike its address.
std::string treeKey(const Node* node) {
  std::string key;
  for (; node && node->getParent(); node = node->getParent()) {
    const auto& siblings = node->getParent()->getChildren();
    const std::string step =
        node->getName().empty()
            ? "#" + std::to_string(std::find(siblings.begin(), siblings.end(), node) -
                                   siblings.begin())
            : node->getName();
    key = key.empty() ? step : step + "/" + key;
  }
  return key;
}

void collect(Node* node, const Node* skip, std::vector<const Node*>& into) {
  for (Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (child != skip && isWithinReach(child)) {
      const engine::Rect box = boxOnScreen(child);
      if (box.size.width * box.size.height <= kLargestNodeShare * kDesignWidth * kDesignHeight)
        into.push_back(child);
    }
    collect(child, skip, into);
  }
}

}  // namespace

MonkeyPlayer::MonkeyPlayer(std::uint32_t seed, Style style) : random_(seed), style_(style) {}

double MonkeyPlayer::seconds(double least, double most) {
  return std::uniform_real_distribution<double>(least, most)(random_);
}

int MonkeyPlayer::between(int least, int most) {
  return std::uniform_int_distribution<int>(least, most)(random_);
}

bool MonkeyPlayer::chance(double p) {
  return std::bernoulli_distribution(p)(random_);
}

// Mostly short, sometimes a few seconds: a child looks around, then touches again.
double MonkeyPlayer::idleSeconds() {
  const double roll = seconds(0, 1);
  if (roll < 0.5) return seconds(0.03, 0.5);
  if (roll < 0.85) return seconds(0.5, 2);
  return seconds(2, 4);
}

void MonkeyPlayer::collectNodes() {
  ++gestures_;
  nodes_.clear();
  keys_.clear();
  weights_.clear();
  const engine::Director& director = engine::Director::instance();
  if (director.isInTransition()) return;
  engine::Scene* scene = director.getRunningScene();
  if (!scene) return;
  collect(scene, mainLayer(scene), nodes_);
  for (const Node* node : nodes_) {
    keys_.push_back(treeKey(node));
    const Seen& seen = seen_.try_emplace(keys_.back(), Seen{gestures_}).first->second;
    double weight = leavesTheScreen(node) ? 1 : style_.stayWeight;
    if (gestures_ - seen.since < kFreshGestures) weight *= kFreshBoost;
    weight *= 1 + std::min(seen.answers, kMostAnswers);
    weights_.push_back(weight / (1 + seen.touches / 2.0));
  }
}

MonkeyPlayer::Target MonkeyPlayer::anywhere() {
  const Vec2 point(float(between(0, int(kDesignWidth))), float(between(0, int(kDesignHeight))));
  return {pointText(point), point};
}

MonkeyPlayer::Target MonkeyPlayer::within(const Node* node) {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  const engine::Rect box = boxOnScreen(node);
  if (chance(0.75)) {
    const std::string path = pathTo(scene, node);
    if (!path.empty()) return {path, box.center()};
  }
  Vec2 point = box.center();
  if (chance(0.5)) {
    point = {float(seconds(box.minX(), box.maxX())), float(seconds(box.minY(), box.maxY()))};
  }
  return {pointText(point), point};
}

MonkeyPlayer::Target MonkeyPlayer::pickTarget() {
  if (nodes_.empty() || chance(0.1)) return anywhere();
  std::discrete_distribution<std::size_t> pick(weights_.begin(), weights_.end());
  const std::size_t chosen = pick(random_);
  ++seen_.at(keys_[chosen]).touches;
  lastChosen_ = keys_[chosen];
  return within(nodes_[chosen]);
}

std::vector<std::string> MonkeyPlayer::touchGesture() {
  // Weights of the gestures, in the order of the cases below.
  static const std::vector<int> kGestures = {30, 6, 6, 12, 8, 4, 5};
  std::discrete_distribution<int> gesture(kGestures.begin(), kGestures.end());
  const Target target = pickTarget();
  switch (gesture(random_)) {
    case 0:
      return {"tap " + target.text};
    case 1:
      return {"tap " + anywhere().text};
    case 2: {
      // The second tap goes where the first went, even if the node has gone meanwhile.
      const std::string again = "tap " + pointText(target.point);
      if (chance(0.5)) return {"tap " + target.text, again};
      return {"tap " + target.text, "wait " + secondsText(seconds(0.03, 0.25)), again};
    }
    case 3: {
      const Target to = chance(0.5) ? anywhere() : pickTarget();
      return {line("drag %s %s %d", target.text.c_str(), to.text.c_str(), between(1, 30))};
    }
    case 4: {
      const int moves = int(std::round(std::exp(seconds(std::log(3.0), std::log(300.0)))));
      const Target over = chance(0.6) ? pickTarget() : anywhere();
      return {line("rub %s %s %d", target.text.c_str(), over.text.c_str(), moves)};
    }
    case 5:
      return {"hold " + target.text + " " + secondsText(seconds(0.1, 3))};
    default: {
      // A finger put down, moved about and lifted at any moment.
      std::vector<std::string> lines = {"down " + target.text};
      for (int i = between(0, 4); i > 0; --i) {
        if (chance(0.6)) {
          // A point, fixed now: by the time the finger moves the node may be elsewhere.
          const std::string to = pointText(pickTarget().point);
          lines.push_back(line("move %s %d", to.c_str(), between(1, 20)));
        } else {
          lines.push_back("wait " + secondsText(idleSeconds()));
        }
      }
      lines.push_back("up");
      return lines;
    }
  }
}

std::vector<std::string> MonkeyPlayer::next(HeadlessHost& host) {
  if (engine::Director::instance().isEnded()) return {"restart"};
  // Where a scripted path was cut in the middle of a gesture.
  if (host.isInBackground()) return {"app foreground"};
  if (host.isFingerDown()) return {"up"};
  // What the last gesture began on answered if a sound has started since.
  const std::size_t sounds = host.startedSounds().size();
  if (sounds > soundsHeard_ && !lastChosen_.empty()) ++seen_.at(lastChosen_).answers;
  soundsHeard_ = sounds;
  lastChosen_.clear();
  if (host.phone().isInterstitialShown() && chance(0.7)) return {"phone close"};
  collectNodes();
  // Weights of what a child does besides touching, in the order of the cases below.
  static const std::vector<int> kActions = {71, 12, 4, 1, 1};
  std::discrete_distribution<int> action(kActions.begin(), kActions.end());
  switch (action(random_)) {
    case 0:
      return touchGesture();
    case 1:
      return {"wait " + secondsText(idleSeconds())};
    case 2:
      return {"key back"};
    case 3:
      return {"app background", "wait " + secondsText(seconds(0, 5)), "app foreground"};
    default:
      // A relaunch only now and then: it starts the screen again from nothing.
      return chance(0.2) ? std::vector<std::string>{"restart"}
                         : std::vector<std::string>{"wait " + secondsText(idleSeconds())};
  }
}
