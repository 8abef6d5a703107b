/*
 * Passes sound calls to the shared audio engine and keeps the player's music switch. The
 * constructor reads the switch from the settings store, and toggleSound changes the store, the
 * field, the volume and the button's picture together. Starting and stopping the track depend on
 * the switch, while effects go straight to the engine. The button, its menu and its particle
 * belong to the layer they were added to. They are held here by weak references, so each later use
 * first asks whether they still exist.
 */
#include "scenes/music.h"

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kSoundOnPicture = "soundOn.png";
constexpr const char* kSoundOffPicture = "soundOff.png";
constexpr const char* kSoundParticle = "particles/tinySound.plist";

// A free function, so that a delayed callback can play an effect without holding a Music object.
unsigned playOnce(const std::string& path, bool loop) {
  return AudioEngine::shared().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

}  // namespace

// The first two fields read the shared store directly because members are initialised in the order
// of their declaration, and store_ is declared after them: it is not yet bound at that point.
Music::Music()
    : musicOn_(SettingsStore::shared().getBool(keys::kSoundState)),
      effectsOn_(SettingsStore::shared().getBool(keys::kEffectState)),
      store_(SettingsStore::shared()) {
  (void)effectsOn_;
  // The volume belongs to the shared engine, so each new screen sets it again from the saved
  // switch: 1 for on, 0 for off.
  setbackGroundMusicVolume(musicOn_ ? 1.0f : 0.0f);
}

Music::~Music() = default;

// With the switch off the engine is not called at all.
void Music::playbackGroundMusic(const std::string& path) {
  if (musicOn_) AudioEngine::shared().playBackgroundMusic(path, true);
}

void Music::stopbackGroundMusic() {
  if (musicOn_) AudioEngine::shared().stopBackgroundMusic(false);
}

void Music::setbackGroundMusicVolume(float volume) {
  AudioEngine::shared().setBackgroundMusicVolume(volume);
}

bool Music::isBackGroundMusicPlaying() {
  return AudioEngine::shared().isBackgroundMusicPlaying();
}

unsigned Music::playEffect(const std::string& path, bool loop) {
  return playOnce(path, loop);
}

void Music::playEffectWithDelay(const std::string& path, float delay, Node* layer) {
  // The call captures only the path: the layer may outlive this mixin's owner.
  layer->runAction(Sequence::create(
      {DelayTime::create(delay), CallFunc::create([path] { playOnce(path, false); })}));
}

void Music::pauseEffect(unsigned id) {
  AudioEngine::shared().pauseEffect(id);
}
void Music::resumeEffect(unsigned id) {
  AudioEngine::shared().resumeEffect(id);
}
void Music::stopEffect(unsigned id) {
  AudioEngine::shared().stopEffect(id);
}
void Music::stopAllEffect() {
  AudioEngine::shared().stopAllEffects();
}

// Requires a live layer, which becomes the owner of the menu and the particle. The menu sits at
// (0, 0), so the item's position is a point of the layer, the same one the particle uses. The
// particle at 3 draws over the menu at 2.
void Music::addSoundButton(Vec2 position, Node* layer) {
  const char* face = musicOn_ ? kSoundOnPicture : kSoundOffPicture;
  auto* item =
      MenuItemImage::create(face, face, [this](Object* sender) { menuSoundCallback(sender); });
  item->setPosition(position);
  soundItem_ = item;
  auto* menu = Menu::createWithItem(item);
  menu->setPosition(0, 0);
  soundMenu_ = menu;
  // The particle emits from the start, whatever the switch says.
  auto* particle = ParticleSystem::create(kSoundParticle);
  particle->setPosition(position);
  soundParticle_ = particle;
  layer->addChild(particle, 3);
  layer->addChild(menu, 2);
}

void Music::addSoundButton(float x, float y, Node* layer) {
  addSoundButton(Vec2(x, y), layer);
}

// Does nothing when no button was built or its menu is gone, so screens without a sound button may
// call it too.
void Music::showSoundBtn() {
  Menu* menu = soundMenu_.get();
  if (!menu) return;
  menu->setVisible(true);
  menu->setEnabled(true);
  if (ParticleSystem* particle = soundParticle_.get()) particle->stopSystem();
}

void Music::hideSoundBtn() {
  Menu* menu = soundMenu_.get();
  if (!menu) return;
  menu->setVisible(false);
  // Hiding alone is not relied on: the menu is also disabled, and showSoundBtn has to undo both.
  menu->setEnabled(false);
  if (ParticleSystem* particle = soundParticle_.get()) particle->resetSystem();
}

// The sender is tested for null first because an expired soundItem_ also yields null, and the two
// would then compare equal and flip the switch.
void Music::menuSoundCallback(Object* sender) {
  if (sender && sender == soundItem_.get()) toggleSound();
}

// Works without a button too: the switch, the store and the volume change, and only the visible
// parts are skipped.
void Music::toggleSound() {
  MenuItemImage* item = soundItem_.get();
  ParticleSystem* particle = soundParticle_.get();
  if (item) {
    // A press effect of 0.4 seconds: down to 0.8 in 0.2 seconds, then back to 1 in another 0.2.
    item->runAction(
        Sequence::create({EaseAction::create(EaseKind::CubicInOut, ScaleTo::create(0.2, 0.8f)),
                          EaseAction::create(EaseKind::CubicInOut, ScaleTo::create(0.2, 1.0f))}));
  }
  const char* face = nullptr;
  // Turning off sets the volume to 0 and leaves the track running, so turning on again only has to
  // raise the volume.
  if (musicOn_) {
    store_.setBool(keys::kSoundState, false);
    musicOn_ = false;
    setbackGroundMusicVolume(0.0f);
    face = kSoundOffPicture;
    if (particle) particle->stopSystem();
  } else {
    if (particle) particle->resetSystem();
    store_.setBool(keys::kSoundState, true);
    musicOn_ = true;
    setbackGroundMusicVolume(1.0f);
    face = kSoundOnPicture;
  }
  if (item) {
    // One picture for both states, as when the button was built.
    item->setNormalImage(Sprite::create(face));
    item->setSelectedImage(Sprite::create(face));
  }
}
