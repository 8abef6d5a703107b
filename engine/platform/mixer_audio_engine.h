// MixerAudioEngine: the desktop audio backend on SDL2_mixer. One music stream; effects are
// decoded once per file (cached by full path) and played on mixer channels, each play getting
// its own id. Pan and gain apply per play; pitch cannot be changed by SDL_mixer and is ignored.
// Without a sound device it logs once and stays silent: every call is accepted, effects return
// id 0 and no music plays. Missing files are reported like everywhere (strict-mode Sound miss).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/audio_engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudioEngine : public AudioEngine {
 public:
  // Opens the default sound device. SDL_mixer has one device: make one engine at a time.
  MixerAudioEngine();
  ~MixerAudioEngine() override;
  MixerAudioEngine(const MixerAudioEngine&) = delete;
  MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

  // False when no device could be opened and the engine is silent.
  bool isOpen() const { return open_; }

  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return volume_; }
  bool isBackgroundMusicPlaying() const override;

  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                      float gain) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

 private:
  Mix_Chunk* chunkFor(const std::string& fullPath);
  // The channel still playing (or paused on) the effect, or -1 once it has been reused.
  int channelOf(unsigned id) const;
  void releaseMusic();

  bool open_ = false;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;  // full path of music_
  float volume_ = 1;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::unordered_map<unsigned, int> channels_;  // effect id -> channel, one id per channel
  std::vector<unsigned> channelOwners_;         // channel -> id of the effect started last
  unsigned nextId_ = 1;
};

}  // namespace engine
