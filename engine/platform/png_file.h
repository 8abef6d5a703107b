// PNG files: writes a picture as a PNG so that a reader never sees a partial file.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Encodes the picture and writes it to path through a temporary file in the same directory,
// renamed into place once complete and flushed to disk. On any failure (missing or read-only
// directory, full disk) it logs, removes the temporary file, leaves an earlier file at path as
// it was and returns false.
bool savePngFile(SDL_Surface* picture, const std::string& path);

}  // namespace engine
