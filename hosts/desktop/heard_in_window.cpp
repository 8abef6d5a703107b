/*
 * Notes each path or link before handing the call on, so the lists keep the order of the game's
 * requests whatever the call then returns.
 */
#include "hosts/desktop/heard_in_window.h"

void HeardAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  started_.push_back(path);
  playing_->playBackgroundMusic(path, loop);
}

unsigned HeardAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
  started_.push_back(path);
  return playing_->playEffect(path, loop, pitch, pan, gain);
}

bool HeardUrlOpener::openUrl(const std::string& url) {
  opened_.push_back(url);
  return PrintingUrlOpener::openUrl(url);
}
