// WardrobeStationTest: the headless fixture for the dress-up and make-up stations. Opens a
// station straight from the game's own application and plays it the way a child would: category
// button, tray, page arrows, thumbnails, camera, home and next.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "stations/station_registry.h"
#include "support/headless_test.h"

class WardrobeStationTest : public HeadlessTest {
 protected:
  static constexpr double kIntroSeconds = 4.5;
  static constexpr double kTraySlideSeconds = 0.6;  // 0.5 s slide and a frame or two
  static constexpr double kFlightSeconds = 0.8;     // 0.7 s flight and the application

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

  std::string thumbnailName(int category, int item) const {
    return "@thumb" + std::to_string(category) + "-" + std::to_string(item);
  }
  // The item numbers (1 to 12) whose thumbnails of the category are shown.
  std::vector<int> shownItems(int category) const {
    std::vector<int> shown;
    for (int item = 1; item <= 12; ++item) {
      if (node(thumbnailName(category, item))->isVisible()) shown.push_back(item);
    }
    return shown;
  }

  void openTray(int category) {
    tapNode("@btn" + std::to_string(category));
    host().advanceSeconds(kTraySlideSeconds);
  }
  // Opens the category's tray, turns to the item's page and puts the item (1 to 12) on.
  void chooseItem(int category, int item) {
    openTray(category);
    for (int turns = 0; turns < 4 && !node(thumbnailName(category, item))->isVisible(); ++turns) {
      tapNode("@gridbtn1");
    }
    tapNode(thumbnailName(category, item));
    host().advanceSeconds(kFlightSeconds);
  }

  // Sounds started from `mark` on (an index into startedSounds()).
  std::vector<std::string> soundsSince(std::size_t mark) const {
    const std::vector<std::string> all = host().startedSounds();
    return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
  }
  static bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
  }
  std::string runningLayer() const {
    return mainLayerClassName(engine::Director::instance().getRunningScene());
  }
};
