// WardrobeStationTest: the headless fixture for the dress-up and make-up stations: category
// button, tray, page arrows, thumbnails, camera, home and next.
#pragma once

#include <string>
#include <vector>

#include "screens/station_fixture.h"

class WardrobeStationTest : public StationTest {
 protected:
  static constexpr double kIntroSeconds = 4.5;
  static constexpr double kExitMenuGuardSeconds = 3.1;  // the exit menu locks touches at first
  static constexpr double kTraySlideSeconds = 0.6;      // 0.5 s slide and a frame or two
  static constexpr double kFlightSeconds = 0.8;         // 0.7 s flight and the application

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
};
