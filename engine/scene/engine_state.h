// Engine state: the one reset of the frame loop's singletons, used between games (every host)
// and between tests, so that no list of what to forget is kept by hand anywhere else.
#pragma once

namespace engine {

// Back to the state at start: no scene and no transition (the running scene exits), no HTTP
// request under way (the shared client is shut down), no listener, no queued input and no touch
// in progress, the accelerometer off, the main-thread queue run empty, no texture and no decoded
// picture kept, and an empty release pool.
void resetEngineState();

}  // namespace engine
