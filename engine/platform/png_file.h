// PNG files: writes a picture as a PNG so that a reader never sees a partial file.
#pragma once

#include <string>

#include "engine/platform/picture.h"

struct SDL_Surface;

namespace engine {

// Encodes the picture (RGB when every pixel is opaque, else RGBA) and writes it to path through
// a temporary file in the same directory, flushed to disk and renamed into place once complete.
// On any failure (missing or read-only directory, full disk) it removes the temporary file and
// leaves an earlier file at path as it was. Returns why it failed, or nothing; it logs nothing,
// so any thread may call it.
std::string writePngFile(const Picture& picture, const std::string& path);
// writePngFile on the main thread: a failure is logged, and false.
bool savePngFile(const Picture& picture, const std::string& path);
// The same for an SDL surface of any pixel format (converted to RGBA first).
bool savePngFile(SDL_Surface* picture, const std::string& path);

}  // namespace engine
