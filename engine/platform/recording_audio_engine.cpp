/*
 * Logs audio calls instead of making sound. Each playback or volume method appends an AudioCall
 * through record, which stamps the virtual time, and then fills in the fields of its operation.
 * Only music state, volume and the next effect id are kept besides the list, and the queries
 * answer from these. Pausing or stopping an effect changes no state: it is only logged.
 */
#include "engine/platform/recording_audio_engine.h"

#include <algorithm>

#include "engine/platform/sound_path.h"
#include "engine/scene/director.h"

namespace engine {

const char* audioOpName(AudioCall::Op op) {
  switch (op) {
    case AudioCall::Op::PlayMusic:
      return "playMusic";
    case AudioCall::Op::StopMusic:
      return "stopMusic";
    case AudioCall::Op::SetMusicVolume:
      return "setMusicVolume";
    case AudioCall::Op::PlayEffect:
      return "playEffect";
    case AudioCall::Op::PauseEffect:
      return "pauseEffect";
    case AudioCall::Op::ResumeEffect:
      return "resumeEffect";
    case AudioCall::Op::StopEffect:
      return "stopEffect";
    case AudioCall::Op::StopAllEffects:
      return "stopAllEffects";
  }
  // Reached only by a value outside the enum, since each operation has its case.
  return "?";
}

// The reference points into calls_, so it holds only until the next record or clearCalls; callers
// fill it in at once.
AudioCall& RecordingAudioEngine::record(AudioCall::Op op) {
  AudioCall& call = calls_.emplace_back();
  call.op = op;
  call.time = Director::instance().getElapsedTime();
  return call;
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  AudioCall& call = record(AudioCall::Op::PlayMusic);
  call.path = path;
  call.loop = loop;
  // A new track replaces the old one even when it cannot play.
  music_ = path;
  // Only whether the path resolves counts here; the file is not decoded.
  musicPlaying_ = !resolveSoundPath(path).empty();
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
  record(AudioCall::Op::StopMusic).releaseData = releaseData;
  musicPlaying_ = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
  record(AudioCall::Op::SetMusicVolume).volume = volume;
  // The log keeps the volume as given while the getter returns the clamped one: 1.5 is recorded as
  // 1.5 and read back as 1.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch,
                                          float pan, float gain) {
  AudioCall& call = record(AudioCall::Op::PlayEffect);
  call.path = path;
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  // A missing file leaves id at 0 and uses up no number: good, missing, good gives 1, 0, 2.
  if (!resolveSoundPath(path).empty()) call.id = nextId_++;
  return call.id;
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
  record(AudioCall::Op::PauseEffect).id = id;
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
  record(AudioCall::Op::ResumeEffect).id = id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
  record(AudioCall::Op::StopEffect).id = id;
}

void RecordingAudioEngine::stopAllEffects() {
  record(AudioCall::Op::StopAllEffects);
}

std::vector<std::string> RecordingAudioEngine::effectsPlayed() const {
  std::vector<std::string> paths;
  for (const AudioCall& call : calls_) {
    // Id 0 marks a play whose file was missing, so it is left out; an effect played twice is
    // listed twice.
    if (call.op == AudioCall::Op::PlayEffect && call.id != 0) paths.push_back(call.path);
  }
  return paths;
}

}  // namespace engine
