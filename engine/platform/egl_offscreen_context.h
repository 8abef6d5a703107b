// EglOffscreenContext: an OpenGL ES 2 context with no window and no display server, for tests,
// benchmarks and the headless checks of the GPU painter. It takes Mesa's surfaceless platform
// first, then the device platform, then the default display, and makes the context current on
// the calling thread with a pbuffer as its surface: 1 x 1 where the renderer draws into a frame
// of its own, or the size of a phone's surface where a test stands in for one.
#pragma once

#include <memory>
#include <string>

namespace engine {

class EglOffscreenContext {
 public:
  // A current context, or null with the reason in `whyNot` (and logged) when EGL offers none.
  static std::unique_ptr<EglOffscreenContext> create(int pbufferWidth = 1, int pbufferHeight = 1,
                                                     std::string* whyNot = nullptr);
  ~EglOffscreenContext();
  EglOffscreenContext(const EglOffscreenContext&) = delete;
  EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

  // Makes this context current on the calling thread again.
  bool makeCurrent();
  // The driver's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string rendererName() const;

 private:
  struct Handles;
  explicit EglOffscreenContext(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
};

}  // namespace engine
