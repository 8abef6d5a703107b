// AudioEngine: one looping background track and short effects. The shared instance is set by
// the host: SDL2_mixer on the desktop, the recording backend headless and in tests. A missing
// or undecodable file is logged (and recorded in strict mode) and plays nothing.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // The instance the game uses; never null (a silent recorder until the host sets one).
  static AudioEngine& shared();
  static void setShared(std::unique_ptr<AudioEngine> engine);

  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  // Stops the track; with releaseData the decoded data is dropped too.
  virtual void stopBackgroundMusic(bool releaseData = false) = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
  virtual float getBackgroundMusicVolume() const = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;

  // Returns an id for the pause, resume and stop calls; 0 when nothing could play.
  virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                              float gain) = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
};

}  // namespace engine
