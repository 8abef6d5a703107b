// NavigationTest: the headless fixture for the navigation screens (main menu, station map,
// reward popup, snapshot). Opens one screen on its own, or the whole game from its start, and
// looks at what a player would: the running screen, sounds, settings, links and bridge messages.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "vocabulary/settings_keys.h"

class NavigationTest : public HeadlessTest {
 protected:
  // The fade between screens (0.5 s) and a frame or two.
  static constexpr double kFadeSeconds = 0.6;

  // One screen on its own, with the music switch on as at launch (or off).
  HeadlessHost& openScreen(SceneApplication::SceneMaker makeScene, bool musicOn = true) {
    engine::SettingsStore::shared().setBool(keys::kSoundState, musicOn);
    HeadlessHost& game = startHost(SceneApplication::factory(std::move(makeScene)));
    game.advanceFrames(1);  // the entrance has finished
    return game;
  }
  // The game from its start, through the first-start scene.
  HeadlessHost& startGame() {
    return startHost([] { return std::make_unique<AppDelegate>(); });
  }

  engine::Node* node(const std::string& path) const { return host().findNode(path); }
  // As a player would: an interstitial shown over the game is closed first, since it covers it.
  void tapNode(const std::string& path) {
    host().closeInterstitial();
    engine::Node* found = node(path);
    ASSERT_NE(found, nullptr) << path;
    host().tap(centreOnScreen(found));
  }
  std::string runningLayer() const {
    return mainLayerClassName(engine::Director::instance().getRunningScene());
  }
  // Waits for a fade that has been asked for to end.
  void waitForFade() { host().advanceSeconds(kFadeSeconds); }

  // Sounds started from `mark` on (an index into startedSounds()).
  std::vector<std::string> soundsSince(std::size_t mark) const {
    const std::vector<std::string> all = host().startedSounds();
    return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
  }
  std::size_t soundMark() const { return host().startedSounds().size(); }
  long timesLogged(const std::string& line) const {
    const auto& lines = host().logLines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& logged) {
      return logged.find(line) != std::string::npos;
    });
  }
  static int pointerSetting() {
    return engine::SettingsStore::shared().getInt(keys::kHandPointerPosition, -1);
  }
};
