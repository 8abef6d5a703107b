// Screen capture: saves the next drawn frame as a PNG in the writable directory.
//
// The capture is served right after the next frame is drawn (a post-draw task, so headless
// hosts draw that frame on demand). The file appears complete or not at all: it is written
// beside its final name and renamed into place. The completion runs on the main thread at the
// start of a later frame, never inside the call nor inside the frame that drew the picture.
#pragma once

#include <functional>
#include <string>

namespace engine {

using CaptureDone = std::function<void(bool succeeded, const std::string& path)>;

// Captures into FileUtils::writablePath() + fileName; done gets that full path and whether the
// file was written (false when there is no renderer or the file cannot be written).
void captureScreen(CaptureDone done, const std::string& fileName);

}  // namespace engine
