#include "engine/platform/audio_engine.h"

#include "engine/platform/recording_audio_engine.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& sharedSlot() {
  static std::unique_ptr<AudioEngine> engine;
  return engine;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
  std::unique_ptr<AudioEngine>& slot = sharedSlot();
  if (!slot) slot = std::make_unique<RecordingAudioEngine>();
  return *slot;
}

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
  // Null goes back to the silent default on the next use.
  sharedSlot() = std::move(engine);
}

}  // namespace engine
