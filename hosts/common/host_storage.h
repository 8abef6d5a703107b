// Host storage: what every host does with files before the game starts. The asset pack becomes
// the resource root and the data directory the writable directory, both made absolute (the
// application adds its own search paths); the data directory is made when missing, and the shared
// settings store is opened on "settings.sqlite" inside it.
#pragma once

#include <string>

// Empty when the data directory takes the game's files. Otherwise one line saying what will not
// be saved and why (a directory that cannot be made or written, a store that cannot be opened),
// already logged; a host whose log the player does not see shows it as well. The settings store
// then keeps its changes in memory, after reading what a read-only store holds.
std::string prepareHostStorage(const std::string& assetsDir, const std::string& dataDir);
