// The application the hosts run, chosen in this one place, and the play script the headless
// runner plays when it is given none. `--demo` runs the demonstration instead (demo/).
#pragma once

#include <memory>

#include "engine/platform/application.h"

// The game.
std::unique_ptr<engine::Application> createDefaultApplication();
// About a minute of virtual play through the game: the start chain, the map, a station.
const char* defaultPlayScript();
