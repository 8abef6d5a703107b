// Game log: the fixed texts the game writes as it goes ("load next scene crash" is the splash
// moving on to the menu, "breaked here" the end of a banner report). They are the game's ordinary
// diagnostics, not faults; each goes to the engine's log tagged "GAME: " so that it reads apart
// from the engine's and the hosts' lines, with its text as it stands (docs/hosts.md, "Log lines").
#pragma once

void gameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
