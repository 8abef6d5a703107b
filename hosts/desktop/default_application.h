// The application the hosts run, chosen in this one place, and the play script the headless
// runner plays when it is given none. `--demo` runs the demonstration instead (demo/).
#pragma once

#include <memory>
#include <string>

#include "engine/platform/application.h"

// The game.
std::unique_ptr<engine::Application> createDefaultApplication();
// About a minute of virtual play through the game: the start chain, the map, a station.
const char* defaultPlayScript();
// The script for "--station N" without one of its own: a minute of the station as it opens,
// watched, with a screenshot as it opens, once its intro has run and at the end. Its
// advertisement is left shown (a script that plays on closes it with "phone close"; the dance
// stage shows none), so the minute passes on every station.
std::string stationPlayScript(int number);
