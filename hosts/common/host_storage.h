// Host storage: what every host does with files before the game starts. The asset pack becomes
// the resource root, made absolute (the application adds its own search paths), the writable
// directory is made when missing, and the shared settings store is opened on "settings.sqlite"
// inside it.
#pragma once

#include <string>

// A directory that cannot be made is logged; the settings store then keeps working in memory.
void prepareHostStorage(const std::string& assetsDir, const std::string& dataDir);
