// Screen capture: saves the next drawn frame as a PNG in the writable directory.
//
// The capture is served right after the next frame is drawn (a post-draw task, so headless
// hosts draw that frame on demand): the frame only reads its pixels back. Encoding, writing and
// syncing the file run on a writer thread of their own, one capture after the other, so no frame
// waits for the disk. The file appears complete or not at all: it is written beside its final
// name and renamed into place. Its pixels are then kept beneath the texture cache, so the game
// shows the picture without decoding the file again. The completion runs on the main thread at
// the start of a frame after the file is in place, never inside the call nor inside the frame
// that drew the picture.
#pragma once

#include <functional>
#include <string>

namespace engine {

using CaptureDone = std::function<void(bool succeeded, const std::string& path)>;

// Captures into FileUtils::writablePath() + fileName; done gets that full path and whether the
// file was written (false when there is no renderer or the file cannot be written).
void captureScreen(CaptureDone done, const std::string& fileName);

// Waits until every capture taken so far is written and its completion posted to the
// main-thread queue. The headless host calls it before each frame, outside the frame's time, so
// a completion always runs first thing in the frame after the one that drew its picture.
void finishScreenCaptures();

}  // namespace engine
