// PNG check: whether a file on disk is a complete PNG picture that decodes.
#pragma once

#include <string>

namespace engine {

// Main thread. True when the file starts with the PNG signature and decodes to a picture of at
// least one pixel; a cut-off file, another format or a missing file gives false.
bool isDecodablePng(const std::string& path);

}  // namespace engine
