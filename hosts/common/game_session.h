// Game session: launching the application and ending the game, the same on every host.
#pragma once

#include <memory>

#include "engine/platform/application.h"

// Makes the application, asks for its surface and runs its start. Null (logged with the host's
// tag) when the factory makes nothing or the start is refused; a refused start is ended again.
std::unique_ptr<engine::Application> launchApplication(const engine::ApplicationFactory& factory,
                                                       const char* logTag);

// Ends the running game: the engine's state is reset (resetEngineState). The application object
// itself is the host's to drop.
void endGame();
