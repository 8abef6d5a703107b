// Renderer: draws a frame's draw list with the scene-change fade, and reads the frame back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class DrawList;
class Texture;
struct Picture;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the list (design coordinates) stretched to the output, then the black fade overlay.
  virtual void render(const DrawList& list, uint8_t fadeOpacity) = 0;
  // Whether frames are drawn every frame (a window) or only when asked (headless).
  virtual bool rendersEveryFrame() const = 0;
  // Writes the last drawn frame as a PNG on the calling thread; false (logged, nothing left
  // behind) on failure. Screen captures read the frame and write it on a worker instead.
  bool saveFrame(const std::string& path);
  // A copy of the last drawn frame (rows from the top, opaque); null (logged) when there is none.
  virtual std::shared_ptr<Picture> readFrame() = 0;
  // Uploads the texture ahead of the frame that first shows it, when its pixels are decoded and
  // this renderer keeps uploads and has none of it yet; the pixel bytes uploaded, else 0.
  virtual std::size_t uploadAhead(Texture& /*texture*/) { return 0; }
  // Output size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace engine
