// What the window heard the game do: its audio plays through the real engine and its links are
// printed as ever, and both are also kept in order, so that a play script played in the window
// can check the sounds started and the links opened as it does headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"
#include "engine/platform/printing_url_opener.h"

class HeardAudioEngine : public engine::AudioEngine {
 public:
  explicit HeardAudioEngine(std::unique_ptr<engine::AudioEngine> playing)
      : playing_(std::move(playing)) {}

  // The path of every track and effect the game started, in order.
  const std::vector<std::string>& started() const { return started_; }

  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic(bool releaseData) override {
    playing_->stopBackgroundMusic(releaseData);
  }
  void setBackgroundMusicVolume(float volume) override {
    playing_->setBackgroundMusicVolume(volume);
  }
  float getBackgroundMusicVolume() const override { return playing_->getBackgroundMusicVolume(); }
  bool isBackgroundMusicPlaying() const override { return playing_->isBackgroundMusicPlaying(); }
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                      float gain) override;
  void pauseEffect(unsigned id) override { playing_->pauseEffect(id); }
  void resumeEffect(unsigned id) override { playing_->resumeEffect(id); }
  void stopEffect(unsigned id) override { playing_->stopEffect(id); }
  void stopAllEffects() override { playing_->stopAllEffects(); }

 private:
  std::unique_ptr<engine::AudioEngine> playing_;
  std::vector<std::string> started_;
};

class HeardUrlOpener : public engine::PrintingUrlOpener {
 public:
  bool openUrl(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};
