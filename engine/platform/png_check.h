// PNG check: whether a file on disk is a complete PNG picture that decodes.
#pragma once

#include <string>

namespace engine {

// Any thread. True when the file decodes as the texture cache would decode it: a PNG of at least
// one pixel within the size cap; a cut-off file, another format or a missing file gives false.
bool isDecodablePng(const std::string& path);

}  // namespace engine
