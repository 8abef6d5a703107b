// StationTest: the headless fixture for one station, opened straight from the game's own
// application (as "--station N" does): nodes by path, taps on them, the sounds started since a
// mark, the running screen and the reward popup at the end.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "stations/guide.h"
#include "stations/station_registry.h"
#include "support/headless_test.h"
#include "support/timed_step.h"

class StationTest : public HeadlessTest {
 protected:
  HeadlessHost& openStation(int number) {
    return startHost(startingAtStation([] { return std::make_unique<AppDelegate>(); }, number));
  }

  engine::Node* node(const std::string& path) const { return host().findNode(path); }
  engine::Sprite* sprite(const std::string& path) const {
    return dynamic_cast<engine::Sprite*>(node(path));
  }
  std::string picture(const std::string& path) const {
    engine::Sprite* found = sprite(path);
    return found ? found->getPicturePath() : "<no sprite " + path + ">";
  }
  // As a player would: an interstitial shown over the game is closed first, since it covers it.
  void tapNode(const std::string& path) {
    host().closeInterstitial();
    engine::Node* found = node(path);
    ASSERT_NE(found, nullptr) << path;
    host().tap(centreOnScreen(found));
  }

  // The centre of the node on the screen; a missing node fails the test.
  engine::Vec2 at(const std::string& path) const {
    engine::Node* found = node(path);
    EXPECT_NE(found, nullptr) << path;
    return found ? centreOnScreen(found) : engine::Vec2{};
  }
  int opacity(const std::string& path) const { return node(path)->getOpacity(); }
  // Small moves left and right of the point, as a rubbing finger makes.
  void wiggle(engine::Vec2 around, int moves) {
    for (int i = 0; i < moves; ++i)
      host().touchMove(around + engine::Vec2(i % 2 ? 6.0f : -6.0f, 0));
  }

  // The mark for soundsSince and played: the sounds started so far.
  std::size_t mark() const { return host().startedSounds().size(); }
  // How often `sound` was started from `mark` on.
  long played(const std::string& sound, std::size_t mark) const {
    const std::vector<std::string> sounds = soundsSince(mark);
    return std::count(sounds.begin(), sounds.end(), sound);
  }
  // The station's own sounds started from `mark` on (an index into startedSounds()). The
  // guidance's nudges and gentle answers are told apart by their folder and left out: they come
  // whenever a child waits or touches a look-alike, and the guidance's own tests read them.
  std::vector<std::string> soundsSince(std::size_t mark) const {
    const std::vector<std::string> all = host().startedSounds();
    std::vector<std::string> own;
    for (auto it = all.begin() + static_cast<long>(std::min(mark, all.size())); it != all.end();
         ++it) {
      if (!startsWith(*it, guideSounds::kFolder)) own.push_back(*it);
    }
    return own;
  }
  static bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
  }
  std::string runningLayer() const {
    return mainLayerClassName(engine::Director::instance().getRunningScene());
  }

  // The reward popup that the station's last step opens: its opening seen from both sides when
  // that step is under way in `steps`, then the wait until its buttons have come in.
  void awaitTheRewardPopup(StepChain& steps) {
    if (!steps.underWay()) return;
    steps.settle(
        host(), [this] { return node("@levelUpMenu") != nullptr; }, "the reward popup");
    host().advanceSeconds(kRewardPopupComesIn);
  }
  static constexpr double kRewardPopupComesIn = 1.6;
};
