// RecordingAudioEngine: the silent audio backend of tests and the headless host. It keeps every
// call with the virtual time it was made at (Director::getElapsedTime()) and answers the
// queries as a real engine would: music plays from a successful play until a stop. Paths go
// through FileUtils like a real engine's; a missing file is logged, recorded as a strict-mode
// Sound miss and plays nothing (id 0, music not playing), and the call is still kept.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"

namespace engine {

struct AudioCall {
  enum class Op {
    PlayMusic,
    StopMusic,
    SetMusicVolume,
    PlayEffect,
    PauseEffect,
    ResumeEffect,
    StopEffect,
    StopAllEffects
  };

  Op op;
  double time = 0;           // virtual seconds
  std::string path;          // as asked for (play calls)
  bool loop = false;         // play calls
  float pitch = 1;           // PlayEffect
  float pan = 0;             // PlayEffect
  float gain = 1;            // PlayEffect
  unsigned id = 0;           // PlayEffect: the id returned; pause, resume, stop: the id given
  float volume = 0;          // SetMusicVolume
  bool releaseData = false;  // StopMusic
};

const char* audioOpName(AudioCall::Op op);

class RecordingAudioEngine : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return volume_; }
  bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                      float gain) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  const std::vector<AudioCall>& calls() const { return calls_; }
  // The paths of every effect played successfully, in order.
  std::vector<std::string> effectsPlayed() const;
  // The track playing now (as asked for), or empty.
  std::string currentMusic() const { return musicPlaying_ ? music_ : std::string(); }
  void clearCalls() { calls_.clear(); }

 private:
  AudioCall& record(AudioCall::Op op);

  std::vector<AudioCall> calls_;
  std::string music_;
  bool musicPlaying_ = false;
  float volume_ = 1;
  unsigned nextId_ = 1;
};

}  // namespace engine
