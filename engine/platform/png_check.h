// PNG check: whether a file on disk is a complete PNG picture that decodes, and fits the place
// that will show it.
#pragma once

#include <string>

#include "engine/platform/png_decoder.h"

namespace engine {

// Any thread. True when the file decodes as the texture cache would decode it: a PNG of at least
// one pixel within the size cap; a cut-off file, another format or a missing file gives false.
bool isDecodablePng(const std::string& path);

struct PngCheck {
  bool fits = false;      // a complete PNG within the size asked for
  bool tooLarge = false;  // its header claims more than that
  std::string error;      // why it does not fit
};

// Any thread. As isDecodablePng, for a picture of at most `largest` on each side. The size is
// read from the header first: a file that claims more is refused before a row of it is decoded.
PngCheck checkPngFile(const std::string& path, PictureSize largest);

}  // namespace engine
