// Host hook for "--screen NAME": applications that open a screen right after they have launched,
// as "--station N" opens a station. Only the screens that play cannot reach quickly are offered:
// "snapshot", the photo screen at the end of the cake kitchen, opened over a stand-in photo.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/application.h"

// The names "--screen" takes.
const std::vector<std::string>& firstScreenNames();
// Applications of `base` that open the named screen once they have launched; an unknown name
// opens nothing more.
engine::ApplicationFactory startingAtScreen(engine::ApplicationFactory base,
                                            const std::string& name);
