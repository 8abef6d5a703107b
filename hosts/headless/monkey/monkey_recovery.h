// MonkeyRecovery: the fixed way out that follows the monkey's random phase. From whatever state
// the child left, it lifts the finger, brings the app back, relaunches an ended game, closes the
// phone's interstitial, closes an open dialog with the back key, and presses the reward popup's
// home, the screen's home or the menu's Play, waiting in between, until the station map shows.
// The run then expects the map: from any state a child can reach, there is a way out.
#pragma once

#include <string>
#include <vector>

class HeadlessHost;

class MonkeyRecovery {
 public:
  // Virtual time the way out may take while the game listens; a relaunch adds the time from the
  // launch to the menu. While the game has shut its touches for a step it plays (a curler landing
  // and the clock running, in the hair salon, nothing answers for 9 s, as described), that time
  // is added too, up to the longest a way out may take in all.
  static constexpr double kSeconds = 10;
  static constexpr double kRelaunchSeconds = 8;
  static constexpr double kLongestSeconds = 60;

  // The next lines of the way out; none once the map shows or the time is up. `elapsed` is the
  // virtual time since the way out began.
  std::vector<std::string> next(HeadlessHost& host, double elapsed);
  // The line that judges it.
  static constexpr const char* kExpectation = "expect scene GamePlaySceneSelection";

 private:
  double allowed_ = kSeconds;
  double lastAsked_ = 0;
};
