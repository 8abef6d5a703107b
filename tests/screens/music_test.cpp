// The sound mixin: the music switch, effects, and the sound button with its particle effect.
#include <gtest/gtest.h>

#include "engine/platform/audio_engine.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// The smallest layer that carries the sound button. It calls Layer::init() directly, so the init()
// of loadAd does not run and the button is all that this class adds.
class SoundScreen : public loadAd {
 public:
  // Static because the scene factory builds the layer without arguments; start() must set it
  // before the host starts.
  static inline bool withButton = true;
  bool init() override {
    if (!Layer::init()) return false;
    if (withButton) addSoundButton(60, 550, this);
    return true;
  }
};

// Looks at direct children only, in their stored order, and gives null when none matches. The
// parent itself must not be null.
template <class T>
T* firstChildOfType(Node* parent) {
  for (Node* child : parent->getChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) return typed;
  }
  return nullptr;
}

class MusicTest : public HeadlessTest {
 protected:
  // The switch is stored before the host starts because the button picks its face while it is
  // built; a later write would not change that face.
  HeadlessHost& start(bool musicOn, bool withButton = true) {
    SettingsStore::shared().setBool(keys::kSoundState, musicOn);
    SoundScreen::withButton = withButton;
    return startHost(SceneApplication::factory(
        [] { return sceneWithLayer(Scene::create(), createInitialised<SoundScreen>()); }));
  }
  SoundScreen* screen() {
    // The cast is unchecked: it relies on the running scene being the one built in start(), with
    // the layer as its first child.
    return static_cast<SoundScreen*>(Director::instance().getRunningScene()->getChildren()[0]);
  }
  Menu* menu() { return firstChildOfType<Menu>(screen()); }
  // Needs a screen built with its button, since without one menu() is null and the search would go
  // through it. The same holds for face().
  MenuItemImage* item() { return firstChildOfType<MenuItemImage>(menu()); }
  ParticleSystem* particle() { return firstChildOfType<ParticleSystem>(screen()); }
  std::string face() { return item()->getNormalImage()->getPicturePath(); }
  static RecordingAudioEngine& audio() {
    return dynamic_cast<RecordingAudioEngine&>(AudioEngine::shared());
  }
};

TEST_F(MusicTest, SwitchMutesByVolumeOnlyAndLastsInTheStore) {
  HeadlessHost& game = start(true);
  screen()->playbackGroundMusic("sounds/bg.mp3");
  EXPECT_EQ(face(), "soundOn.png");
  EXPECT_TRUE(particle()->isActive());
  EXPECT_EQ(menu()->getLocalZOrder(), 2);
  EXPECT_EQ(particle()->getLocalZOrder(), 3);

  // This is the point init() gave to the button, so the tap lands on it.
  game.tap(Vec2(60, 550));
  // The fallback is true, so a missing key fails here; only a stored false passes.
  EXPECT_FALSE(SettingsStore::shared().getBool(keys::kSoundState, true));
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "muted, not stopped";
  EXPECT_EQ(face(), "soundOff.png");
  EXPECT_EQ(item()->getSelectedImage()->getPicturePath(), "soundOff.png");
  EXPECT_FALSE(particle()->isActive());

  // With the switch off, neither a new track nor a stop gets through: bg.mp3 stays current, so
  // switching on again only has to raise the volume from 0 to 1.
  screen()->playbackGroundMusic("sounds/welcome.mp3");
  screen()->stopbackGroundMusic();
  EXPECT_EQ(audio().currentMusic(), "sounds/bg.mp3") << "with music off the track is left alone";

  game.advanceSeconds(0.5);  // the press animation
  game.tap(Vec2(60, 550));
  EXPECT_TRUE(SettingsStore::shared().getBool(keys::kSoundState));
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(face(), "soundOn.png");
  EXPECT_TRUE(particle()->isActive());
}

TEST_F(MusicTest, EffectsPlayWithMusicOff) {
  start(false);
  // Clears what the start of the screen recorded, so that the single effect counted below, and the
  // last call, come from this playEffect().
  audio().clearCalls();
  screen()->playEffect("sounds/selection.mp3");
  ASSERT_EQ(audio().effectsPlayed().size(), 1u);
  const AudioCall& call = audio().calls().back();
  EXPECT_EQ(call.pitch, 1.0f);
  EXPECT_EQ(call.pan, 0.0f);
  EXPECT_EQ(call.gain, 1.0f);
  EXPECT_FALSE(call.loop);
}

TEST_F(MusicTest, ButtonBuiltWithMusicOffShowsOffFaceYetEmits) {
  start(false);
  EXPECT_EQ(face(), "soundOff.png");
  // A button built with music off differs from one switched off by a tap: both show the off face
  // at volume 0, but only the tap stops the particle.
  EXPECT_TRUE(particle()->isActive());
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
}

TEST_F(MusicTest, HidingRestartsTheParticleAndShowingStopsIt) {
  start(true);
  screen()->hideSoundBtn();
  EXPECT_FALSE(menu()->isVisible());
  EXPECT_FALSE(menu()->isEnabled());
  // Hiding the menu therefore does not hide the particle, which has to be handled on its own.
  EXPECT_TRUE(particle()->isVisible()) << "the particle is the layer's child, not the menu's";
  EXPECT_TRUE(particle()->isActive());
  screen()->showSoundBtn();
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_TRUE(menu()->isEnabled());
  // The particle ends up stopped although the music switch is on, so its state after showing does
  // not follow the switch.
  EXPECT_FALSE(particle()->isActive());
}

TEST_F(MusicTest, ShowAndHideWithoutAButtonDoNothing) {
  start(true, false);
  // Without a button there is no menu or particle to find, so the test checks that neither call
  // fails or adds a child.
  const std::size_t children = screen()->getChildrenCount();
  screen()->hideSoundBtn();
  screen()->showSoundBtn();
  EXPECT_EQ(screen()->getChildrenCount(), children);
}

TEST_F(MusicTest, DelayedEffectPlaysAfterItsDelay) {
  HeadlessHost& game = start(true);
  audio().clearCalls();
  screen()->playEffectWithDelay("sounds/selection.mp3", 1.0f, screen());
  // The host steps 30 frames a second, so a delay of 1 s is still running after 29 frames and the
  // effect must sound on the 30th.
  game.advanceFrames(29);
  EXPECT_TRUE(audio().effectsPlayed().empty());
  game.advanceFrames(1);
  EXPECT_EQ(audio().effectsPlayed().size(), 1u);
}

}  // namespace
