/*
 * Turns a tap step into a tool-board row: everything that happens on touch becomes one closure
 * with its own copies of the strings, and the sequence is passed on as the row's done chain.
 */
#include "stations/tap_step.h"

#include <string>

#include "engine/document/timeline.h"
#include "engine/platform/audio_engine.h"

using namespace engine;

ToolRow tapStepRow(TapStep step) {
  WeakRef<Timeline> timeline(step.timeline);
  auto onTap = [timeline, sound = std::string(step.sound ? step.sound : ""),
                frame = step.snapToFrame, segment = std::string(step.segment ? step.segment : ""),
                also = std::move(step.alsoOnTap)] {
    if (!sound.empty()) AudioEngine::shared().playEffect(sound, false, 1.0f, 0.0f, 1.0f);
    if (also) also();
    Timeline* t = timeline.get();
    // The timeline is held weakly; if it has died, only the snap and the segment are skipped,
    // since the sound and alsoOnTap have already run.
    if (!t) return;
    if (frame) t->gotoFrameAndPause(*frame);
    if (!segment.empty()) t->play(segment, false);
  };
  return {.node = step.node,
          .endsTests = step.endsTests,
          .onTouch = std::move(onTap),
          .done = std::move(step.sequence)};
}
