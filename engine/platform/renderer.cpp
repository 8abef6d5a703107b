/*
 * Saves the frame that readFrame() returns as a PNG; a null frame gives false.
 */
#include "engine/platform/renderer.h"

#include "engine/platform/picture.h"
#include "engine/platform/png_file.h"

namespace engine {

bool Renderer::saveFrame(const std::string& path) {
  const std::shared_ptr<Picture> frame = readFrame();
  return frame && savePngFile(*frame, path);
}

}  // namespace engine
