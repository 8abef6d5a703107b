/*
 * Builds one fixed table of starting points and finds entries in it by name; a station number is
 * first turned into its name. An opening other than the plain launch is given twice, as option
 * text for a script's header and as the fields from which monkeyApplication opens the game in this
 * process, so the two must be changed together.
 */
#include "hosts/headless/monkey/monkey_screens.h"

#include "app/app_delegate.h"
#include "hosts/common/first_screen.h"
#include "stations/station_registry.h"

namespace {

constexpr int kStations = 10;
constexpr double kScreenSeconds = 60;
constexpr double kWholeGameSeconds = 180;
// On one screen, what leaves it is touched twenty times less often than the rest; through the
// whole game, four times.
constexpr int kStay = 20;
constexpr int kTravel = 4;

// The scripts that play each station's steps, by number.
constexpr const char* kStationPaths[kStations] = {
    "contest_ann.play", "spa.play",    "hair_style.play", "hand_spa.play", "make_up.play",
    "dress_up.play",    "eating.play", "gym.play",        "stage.play",    "cake.play"};

// The splash hands over to the menu about 7 s after the launch.
const std::vector<std::string> kToTheMenu = {"wait 7", "expect scene MainMenu"};

std::vector<MonkeyScreen> makeScreens() {
  std::vector<MonkeyScreen> screens;
  screens.push_back(
      {.name = "menu", .wayIn = kToTheMenu, .playSeconds = kScreenSeconds, .stayWeight = kStay});
  std::vector<std::string> toTheMap = kToTheMenu;
  toTheMap.insert(toTheMap.end(), {"tap @Play", "wait 1.2", "expect scene GamePlaySceneSelection"});
  screens.push_back(
      {.name = "map", .wayIn = toTheMap, .playSeconds = kScreenSeconds, .stayWeight = kStay});
  // Stations count from 1 and the path table from 0: n = 4 gives station-4, "--station 4" and
  // kStationPaths[3], which is hand_spa.play. A new station needs kStations raised and its path
  // put in its place in the order.
  for (int n = 1; n <= kStations; ++n) {
    screens.push_back({.name = "station-" + std::to_string(n),
                       .runOptions = "--station " + std::to_string(n),
                       .playSeconds = kScreenSeconds,
                       .stayWeight = kStay,
                       .station = n,
                       .path = kStationPaths[n - 1]});
  }
  screens.push_back({.name = "snapshot",
                     .runOptions = "--screen snapshot",
                     .wayIn = {"expect scene GamePlaySceneSnapShot"},
                     .playSeconds = kScreenSeconds,
                     .stayWeight = kStay,
                     .firstScreen = "snapshot"});
  // Without a way in, the body begins at the launch itself, so the path or the random phase has to
  // pass the splash too.
  screens.push_back({.name = "whole-game",
                     .playSeconds = kWholeGameSeconds,
                     .stayWeight = kTravel,
                     .path = "whole_game.play"});
  return screens;
}

}  // namespace

const std::vector<MonkeyScreen>& monkeyScreens() {
  static const std::vector<MonkeyScreen> screens = makeScreens();
  return screens;
}

std::optional<MonkeyScreen> monkeyScreen(const std::string& name) {
  for (const MonkeyScreen& screen : monkeyScreens()) {
    if (screen.name == name) return screen;
  }
  return std::nullopt;
}

// A number outside 1 to kStations makes a name that no entry has, such as station-11, and so gives
// nullopt.
std::optional<MonkeyScreen> monkeyStation(int number) {
  return monkeyScreen("station-" + std::to_string(number));
}

// The factory is wrapped only for what the entry sets; station 0 and an empty firstScreen leave
// the launch as it is.
engine::ApplicationFactory monkeyApplication(const MonkeyScreen& screen) {
  engine::ApplicationFactory application = [] {
    return std::unique_ptr<engine::Application>(std::make_unique<AppDelegate>());
  };
  if (screen.station) application = startingAtStation(application, screen.station);
  if (!screen.firstScreen.empty()) application = startingAtScreen(application, screen.firstScreen);
  return application;
}
