/*
 * Ties the hosts to the game: it builds the game's delegate and supplies play scripts as plain
 * text, which do nothing until a runner parses them.
 */
#include "hosts/desktop/default_application.h"

#include "app/app_delegate.h"

std::unique_ptr<engine::Application> createDefaultApplication() {
  return std::make_unique<AppDelegate>();
}

const char* defaultPlayScript() {
  return R"(# The game: the start chain, the map, the make-up station and home again.
wait 0.5
expect scene Splash
wait 6.5
expect scene MainMenu
expect played sounds/bg.mp3
wait 6
tap @Play
wait 1.5
expect scene GamePlaySceneSelection
wait 5
down @button4
up
expect scene GamePlayScenceMakeUp
expect sent requestAdMobInterstitial
wait 7
expect sent loadAdMobInterstitial
phone close
tap @btn0
wait 0.6
tap @thumb0-2
wait 1.5
tap @btn4
wait 0.6
tap @thumb4-1
wait 1.5
tap @camera
wait 4
expect played sounds/camera.mp3
tap @home
wait 1
expect scene GamePlaySceneSelection
expect setting HandPointerPosition 5
wait 26
)";
}

// The number goes into the text as given: for 6 the first shot is station-6-opening.png. The waits
// add up to the minute: 0.5 + 7 + 52.5 = 60 seconds.
std::string stationPlayScript(int number) {
  const std::string shot = "shot station-" + std::to_string(number);
  return "# A minute of station " + std::to_string(number) + ", watched as it opens.\n" +
         "wait 0.5\n" + shot + "-opening.png\n" + "wait 7\n" + shot + "-open.png\n" +
         "wait 52.5\n" + shot + "-a-minute-in.png\n";
}
