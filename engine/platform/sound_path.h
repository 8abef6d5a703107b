// Sound paths: how every audio backend turns a sound path into a file.
#pragma once

#include <string>

namespace engine {

// The full path of the sound through FileUtils, or empty after logging and recording a
// strict-mode Sound miss.
std::string resolveSoundPath(const std::string& path);

}  // namespace engine
