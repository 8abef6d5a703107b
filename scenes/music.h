// Music: the sound mixin every screen carries. One looping background track and short
// effects, the player's music switch (kept in the settings store as "soundState"), and the
// sound button with its small particle effect. The switch mutes the track by volume only;
// effects always play.
#pragma once

#include <string>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {
class MenuItemImage;
class Menu;
class Node;
class ParticleSystem;
class SettingsStore;
}  // namespace engine

class Music {
 public:
  Music();
  virtual ~Music();

  void playbackGroundMusic(const std::string& path);
  // Stops the track but keeps it loaded; does nothing while music is off.
  void stopbackGroundMusic();
  void setbackGroundMusicVolume(float volume);
  bool isBackGroundMusicPlaying();

  // Plays with pitch 1, pan 0, gain 1, whatever the switches; returns the engine's effect id.
  unsigned playEffect(const std::string& path, bool loop = false);
  // Runs on the layer: wait, then play once.
  void playEffectWithDelay(const std::string& path, float delay, engine::Node* layer);
  void pauseEffect(unsigned id);
  void resumeEffect(unsigned id);
  void stopEffect(unsigned id);
  void stopAllEffect();

  // Builds the sound button and its particle effect as children of the layer.
  void addSoundButton(engine::Vec2 position, engine::Node* layer);
  void addSoundButton(float x, float y, engine::Node* layer);
  void showSoundBtn();
  void hideSoundBtn();
  void menuSoundCallback(engine::Object* sender);
  void toggleSound();

  bool isMusicOn() const { return musicOn_; }

 private:
  bool musicOn_;
  bool effectsOn_;  // loaded with the other switch, never consulted
  engine::WeakRef<engine::MenuItemImage> soundItem_;
  engine::WeakRef<engine::Menu> soundMenu_;
  engine::SettingsStore& store_;
  engine::WeakRef<engine::ParticleSystem> soundParticle_;
};
