// The screens the monkey plays: where each run starts (the options of the executable that open
// it, and the lines that lead there from the launch), and how long its random phase lasts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/application.h"

struct MonkeyScreen {
  std::string name;                // "menu", "map", "station-4", "snapshot", "whole-game"
  std::string runOptions;          // for the script's "# run with:" line, before --seed
  std::vector<std::string> wayIn;  // lines from the launch to the screen
  double playSeconds;              // virtual time of the random phase
  int stayWeight;                  // MonkeyPlayer::Style::stayWeight
  int station = 0;                 // the station opened at launch; 0: none
  std::string firstScreen;         // the screen opened at launch ("--screen"); empty: none
  // A play script of tests/play/ that plays the screen's steps: half the runs first play a
  // part of its way, cut at random, so that the random phase starts at a later step.
  std::string path;
};

// Every screen: the menu, the map, the ten stations, the snapshot scene, then the whole game.
const std::vector<MonkeyScreen>& monkeyScreens();
// The screen of that name, or station N for "--station N"; none for an unknown one.
std::optional<MonkeyScreen> monkeyScreen(const std::string& name);
std::optional<MonkeyScreen> monkeyStation(int number);
// The game's applications, opened on the screen as the executable opens it with runOptions.
engine::ApplicationFactory monkeyApplication(const MonkeyScreen& screen);
