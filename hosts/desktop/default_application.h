// The application the hosts run, chosen in this one place, and the play script that the
// headless runner plays when it is given none.
#pragma once

#include <memory>

#include "engine/platform/application.h"

std::unique_ptr<engine::Application> createDefaultApplication();
// About a minute of virtual play through the default application.
const char* defaultPlayScript();
