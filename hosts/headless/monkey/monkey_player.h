// MonkeyPlayer: a seeded random player that plays as a small child does. It looks at what the
// running screen shows and chooses its next gesture as play-script lines (docs/play-scripts.md),
// so the lines of a run are a play script that plays it again: taps on the screen's own nodes
// and anywhere, double taps, drags from a node to anywhere, rubs of a few to a few hundred moves,
// holds, a finger put down and lifted at any moment, idles of up to a few seconds, the back key,
// closing the phone's interstitial, a while in the background, now and then a relaunch.
// Weighted so that play progresses: most touches go to what the screen shows, more to what has
// just come (a grid that opened, a tool that came in) and to what answered with a sound before,
// less to what has been touched often, and what leaves the screen (home, next, replay, a station
// button of the map) only now and then.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

class HeadlessHost;

namespace engine {
class Node;
}  // namespace engine

class MonkeyPlayer {
 public:
  struct Style {
    // How much more often a node is touched than one that leaves the screen: high to stay on
    // one screen and reach its later steps, lower to travel through the whole game.
    int stayWeight = 20;
  };
  MonkeyPlayer(std::uint32_t seed, Style style);

  // The next gesture: one or a few lines, chosen from what the host shows now.
  std::vector<std::string> next(HeadlessHost& host);

 private:
  struct Target {
    std::string text;  // "@path" or "X Y"
    engine::Vec2 point;
  };

  std::vector<std::string> touchGesture();
  // A node of the screen, most often one that does not leave it; or anywhere when none shows.
  Target pickTarget();
  Target anywhere();
  Target within(const engine::Node* node);
  double seconds(double least, double most);
  double idleSeconds();
  int between(int least, int most);
  bool chance(double p);
  void collectNodes();

  std::mt19937 random_;
  Style style_;
  std::vector<const engine::Node*> nodes_;
  std::vector<std::string> keys_;  // where each node sits in the tree, by names and places
  std::vector<double> weights_;
  struct Seen {
    long since;       // the gesture it first showed in
    int touches = 0;  // how often the monkey chose it
    int answers = 0;  // how often a sound followed
  };
  std::map<std::string, Seen> seen_;
  long gestures_ = 0;
  std::string lastChosen_;  // the key of the node the last gesture began on
  std::size_t soundsHeard_ = 0;
};
