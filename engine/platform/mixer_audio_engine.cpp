/*
 * Plays sound through one SDL_mixer device: a single music stream beside effects on numbered
 * channels. The constructor opens the device and sets open_; when that fails, the other methods do
 * nothing or return 0. A play call resolves its path, loads or reuses the decoded data, then
 * starts it. Effects add a second step: a fresh id is tied to the channel, and pause, resume and
 * stop look that id up again through channelOf. Decoded effects stay in chunks_ until the
 * destructor, which halts playback, frees the data and closes the device in that order.
 */
#include "engine/platform/mixer_audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/sound_path.h"

namespace engine {

namespace {

constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkBytes = 1024;

// ALSA writes a line to standard error for every step of a failed device search (nine of them
// where there is no sound card). The one line that matters is ours, after Mix_OpenAudio.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Maps 0..1 to the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and 1.7 is
// clamped to 1 and gives 128.
int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudioEngine::MixerAudioEngine() {
  // SDL opens the same libasound that this handler is set on.
  snd_lib_error_set_handler(dropAlsaMessage);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("AUDIO: no audio subsystem (%s); sound is off", SDL_GetError());
    return;
  }
  const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
  // Mix_Init returns the decoders it has, so a missing one is only logged: files in the other
  // formats can still play.
  if ((Mix_Init(wanted) & wanted) != wanted) {
    log("AUDIO: some decoders are missing: %s", Mix_GetError());
  }
  // On failure the steps above are undone here, because the destructor returns at once while open_
  // is false.
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
    log("AUDIO: cannot open a sound device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  // Sized by the number of channels really allocated; 0 marks a channel that has not played an
  // effect yet, as ids start at 1.
  channelOwners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
  Mix_VolumeMusic(mixerVolume(volume_));
}

MixerAudioEngine::~MixerAudioEngine() {
  if (!open_) return;
  // Channels and music must stop before their data is freed.
  Mix_HaltChannel(-1);
  releaseMusic();
  for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioEngine::releaseMusic() {
  if (music_) Mix_FreeMusic(music_);  // halts it when playing
  music_ = nullptr;
  musicPath_.clear();
}

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  // Resolved before the device check, so a missing file is reported on a silent engine too.
  const std::string full = resolveSoundPath(path);
  if (!open_) return;
  // A new track replaces the old one even when it cannot play.
  Mix_HaltMusic();
  if (full.empty()) return;
  // The same track is not decoded again; it restarts from the data already loaded.
  if (full != musicPath_) {
    releaseMusic();
    music_ = Mix_LoadMUS(full.c_str());
    // releaseMusic has cleared musicPath_, so asking for this path again retries the load.
    if (!music_) {
      log("AUDIO: cannot decode %s: %s", full.c_str(), Mix_GetError());
      return;
    }
    musicPath_ = full;
  }
  if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
    log("AUDIO: cannot play %s: %s", full.c_str(), Mix_GetError());
  }
}

void MixerAudioEngine::stopBackgroundMusic(bool releaseData) {
  if (!open_) return;
  Mix_HaltMusic();
  if (releaseData) releaseMusic();
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (open_) Mix_VolumeMusic(mixerVolume(volume_));
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const {
  return open_ && Mix_PlayingMusic() != 0;
}

Mix_Chunk* MixerAudioEngine::chunkFor(const std::string& fullPath) {
  if (auto it = chunks_.find(fullPath); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
  // A failure is not cached: the next play of this file tries again and logs again.
  if (!chunk) {
    log("AUDIO: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(fullPath, chunk);
  return chunk;
}

unsigned MixerAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/,
                                      float pan, float gain) {
  const std::string full = resolveSoundPath(path);
  if (!open_ || full.empty()) return 0;
  Mix_Chunk* chunk = chunkFor(full);
  if (!chunk) return 0;
  // Volume and panning belong to the channel: set them before the sound starts on it.
  const int channel = Mix_GroupAvailable(-1);
  // Mix_GroupAvailable gives -1 when every channel is busy. A paused channel counts as busy, so a
  // paused effect keeps its place.
  if (channel < 0 || static_cast<std::size_t>(channel) >= channelOwners_.size()) {
    log("AUDIO: no free channel for %s", full.c_str());
    return 0;
  }
  Mix_Volume(channel, mixerVolume(gain));
  const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
  // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives 128 left and 255
  // right, pan -1 gives 255 and 0.
  const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - clampedPan)));
  const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + clampedPan)));
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log("AUDIO: cannot play %s: %s", full.c_str(), Mix_GetError());
    return 0;
  }

  const unsigned id = nextId_++;
  unsigned& owner = channelOwners_[static_cast<std::size_t>(channel)];
  // Forgets the id that used this channel before. If effect 5 ended on channel 3 and effect 9
  // starts there, stopEffect(5) now finds nothing instead of halting 9. Erasing id 0 does nothing.
  channels_.erase(owner);
  owner = id;
  channels_[id] = channel;
  return id;
}

int MixerAudioEngine::channelOf(unsigned id) const {
  auto it = channels_.find(id);
  return it == channels_.end() ? -1 : it->second;
}

void MixerAudioEngine::pauseEffect(unsigned id) {
  if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void MixerAudioEngine::resumeEffect(unsigned id) {
  if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void MixerAudioEngine::stopEffect(unsigned id) {
  // The id stays mapped after the halt, until playEffect reuses the channel.
  if (const int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioEngine::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace engine
