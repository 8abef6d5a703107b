// Audio: the shared instance, the recording engine (every call with its virtual time, music
// state, missing sounds) and the SDL_mixer engine on the dummy sound driver and without any.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/strict_mode.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/mixer_audio_engine.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_state.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Op = AudioCall::Op;

// A fresh resource root holding one short sound, "sounds/beep.wav".
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder test expects its first call at time 0, so the engine's clock must not carry
    // over from an earlier test.
    resetEngineState();
    StrictMode::setEnabled(true);
    StrictMode::clearMisses();
    std::string pattern = (fs::temp_directory_path() / "audio-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, which is why the path is taken from it
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "sounds");
    writeWav(dir_ / "sounds/beep.wav");
    FileUtils::instance().setResourceRoot(dir_.string());
  }
  void TearDown() override {
    resetEngineState();
    StrictMode::clearMisses();
    fs::remove_all(dir_);
  }

  // A tenth of a second of a 440 Hz tone, 16-bit mono PCM.
  static void writeWav(const fs::path& path) {
    // 2205 samples of two bytes make 4410 bytes of sound. The size after "RIFF" leaves out the
    // first eight bytes of the file, so it is 36 + 4410 = 4446.
    const uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // The helpers write the bytes in the machine's own order, which has to be little-endian to
    // suit a WAV file.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    // The format block: 16 bytes long, PCM, one channel, 22050 samples and 44100 bytes a second,
    // two bytes and 16 bits a sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) {
      // Goes through a signed type first, because converting a negative floating-point value
      // straight to an unsigned integer is undefined.
      u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
  }

  // Each loop is one frame, and 15 of them move the virtual time on by the half second that the
  // recorder test expects.
  static void runFrames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().mainLoop();
  }

  fs::path dir_;
};

TEST_F(AudioTest, SharedEngineIsARecorderUntilTheHostSetsOne) {
  // Looks the shared engine up afresh each time, since setShared replaces it and an earlier
  // pointer may no longer be valid.
  auto recorder = [] { return dynamic_cast<RecordingAudioEngine*>(&AudioEngine::shared()); };
  // Null brings back a default recorder, whatever an earlier test left in place.
  AudioEngine::setShared(nullptr);
  ASSERT_NE(recorder(), nullptr);
  AudioEngine::shared().stopAllEffects();
  EXPECT_EQ(recorder()->calls().size(), 1u);

  auto hostEngine = std::make_unique<RecordingAudioEngine>();
  // Taken before the move so the test can check that this very object became the shared one.
  RecordingAudioEngine* set = hostEngine.get();
  AudioEngine::setShared(std::move(hostEngine));
  EXPECT_EQ(recorder(), set);
  EXPECT_TRUE(recorder()->calls().empty());
  AudioEngine::shared().stopAllEffects();
  AudioEngine::setShared(nullptr);  // a fresh default
  ASSERT_NE(recorder(), nullptr);
  EXPECT_TRUE(recorder()->calls().empty());
}

TEST_F(AudioTest, RecorderKeepsEveryCallWithItsVirtualTime) {
  RecordingAudioEngine audio;
  audio.playBackgroundMusic("sounds/beep.wav", true);
  runFrames(15);
  const unsigned id = audio.playEffect("sounds/beep.wav", false, 1.5f, -0.5f, 0.25f);
  audio.pauseEffect(id);
  runFrames(15);
  audio.resumeEffect(id);
  audio.stopEffect(id);
  audio.setBackgroundMusicVolume(0.3f);
  audio.stopAllEffects();
  audio.stopBackgroundMusic(true);

  const auto& calls = audio.calls();
  // An assertion, because the lines below index into the list and must not run when it is shorter.
  ASSERT_EQ(calls.size(), 8u);
  const std::vector<std::pair<Op, double>> expected = {
      {Op::PlayMusic, 0.0},      {Op::PlayEffect, 0.5}, {Op::PauseEffect, 0.5},
      {Op::ResumeEffect, 1.0},   {Op::StopEffect, 1.0}, {Op::SetMusicVolume, 1.0},
      {Op::StopAllEffects, 1.0}, {Op::StopMusic, 1.0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(audioOpName(calls[i].op));
    EXPECT_EQ(calls[i].op, expected[i].first);
    EXPECT_NEAR(calls[i].time, expected[i].second, 1e-9);
  }
  EXPECT_EQ(calls[0].path, "sounds/beep.wav");
  EXPECT_TRUE(calls[0].loop);
  const AudioCall& effect = calls[1];
  EXPECT_EQ(effect.path, "sounds/beep.wav");
  EXPECT_FALSE(effect.loop);
  EXPECT_FLOAT_EQ(effect.pitch, 1.5f);
  EXPECT_FLOAT_EQ(effect.pan, -0.5f);
  EXPECT_FLOAT_EQ(effect.gain, 0.25f);
  EXPECT_NE(effect.id, 0u);
  // Later calls on an effect carry the id that playEffect returned, which ties them to the sound
  // they act on.
  EXPECT_EQ(calls[2].id, id);
  EXPECT_FLOAT_EQ(calls[5].volume, 0.3f);
  EXPECT_TRUE(calls[7].releaseData);
  // Music is not in this list, although the same file was also played as music.
  EXPECT_EQ(audio.effectsPlayed(), std::vector<std::string>{"sounds/beep.wav"});
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(AudioTest, RecorderAnswersMusicQueriesLikeAnEngine) {
  RecordingAudioEngine audio;
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.playBackgroundMusic("sounds/beep.wav", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "sounds/beep.wav");
  // Volumes above 1 are cut to 1; those in range are kept as given.
  audio.setBackgroundMusicVolume(1.7f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
  audio.setBackgroundMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.4f);
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "");
  // The same file played twice gets two ids, so each playing can be controlled on its own.
  EXPECT_NE(audio.playEffect("sounds/beep.wav", false, 1, 0, 1),
            audio.playEffect("sounds/beep.wav", false, 1, 0, 1));
}

// Both engines treat a missing file alike: a Sound miss, nothing plays, the old track stops.
template <class Engine>
void expectMissingSoundsPlayNothing(Engine& audio) {
  // Starts a track that does exist, so the check after the missing one proves that it was stopped.
  audio.playBackgroundMusic("sounds/beep.wav", true);
  audio.playBackgroundMusic("sounds/missing-track.mp3", true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.playEffect("sounds/missing.mp3", false, 1, 0, 1), 0u);
  // A failure here leaves only this helper; the calling test goes on, so it has to check whatever
  // it indexes itself.
  ASSERT_EQ(StrictMode::misses().size(), 2u);
  EXPECT_EQ(StrictMode::misses()[0].kind, MissKind::Sound);
  EXPECT_EQ(StrictMode::misses()[0].name, "sounds/missing-track.mp3");
  EXPECT_EQ(StrictMode::misses()[1].name, "sounds/missing.mp3");
}

TEST_F(AudioTest, RecorderKeepsMissingSoundsButPlaysNothing) {
  RecordingAudioEngine audio;
  expectMissingSoundsPlayNothing(audio);
  // Two music calls and one effect: failed plays are recorded too, the effect with id 0, but
  // effectsPlayed leaves it out.
  ASSERT_EQ(audio.calls().size(), 3u);
  EXPECT_EQ(audio.calls()[2].path, "sounds/missing.mp3");
  EXPECT_EQ(audio.calls()[2].id, 0u);
  EXPECT_TRUE(audio.effectsPlayed().empty());
}

// SDL_mixer on the dummy driver: a device that mixes without speakers.
class MixerTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // SDL reads this variable when audio is opened, so it must be set before a test constructs its
    // engine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the choice of driver must not outlast the
    // test.
    unsetenv("SDL_AUDIODRIVER");
    AudioTest::TearDown();
  }
};

TEST_F(MixerTest, PlaysMusicAndEffectsWithTheirOwnIds) {
  MixerAudioEngine audio;
  ASSERT_TRUE(audio.isOpen());
  audio.playBackgroundMusic("sounds/beep.wav", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.setBackgroundMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
  audio.stopBackgroundMusic(true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());

  const unsigned looping = audio.playEffect("sounds/beep.wav", true, 2.0f, 1.0f, 0.5f);
  const unsigned once = audio.playEffect("sounds/beep.wav", false, 1.0f, -1.0f, 1.0f);
  EXPECT_NE(looping, 0u);
  EXPECT_NE(once, 0u);
  EXPECT_NE(looping, once);
  audio.pauseEffect(looping);
  audio.resumeEffect(looping);
  audio.stopEffect(looping);
  audio.stopEffect(12345);  // unknown ids are ignored
  audio.stopAllEffects();
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(MixerTest, AStaleIdDoesNotTouchTheEffectNowOnItsChannel) {
  MixerAudioEngine audio;
  ASSERT_TRUE(audio.isOpen());
  const unsigned first = audio.playEffect("sounds/beep.wav", false, 1, 0, 1);
  audio.stopEffect(first);
  // Looped because the sound lasts only a tenth of a second and might otherwise end before the
  // counts below are read.
  const unsigned second = audio.playEffect("sounds/beep.wav", true, 1, 0, 1);  // same channel
  // With -1, SDL_mixer counts over all channels, so 1 means that only the second effect is
  // playing.
  ASSERT_EQ(Mix_Playing(-1), 1);
  audio.pauseEffect(first);
  audio.stopEffect(first);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_Paused(-1), 0);
  // The current id still stops the sound, so the calls above had no effect because their id was
  // stale.
  audio.stopEffect(second);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerTest, MissingSoundsPlayNothing) {
  MixerAudioEngine audio;
  ASSERT_TRUE(audio.isOpen());
  expectMissingSoundsPlayNothing(audio);
}

TEST_F(MixerTest, WithoutASoundDeviceItStaysSilent) {
  // Overrides the dummy driver chosen in SetUp; the last argument allows the replacement.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  MixerAudioEngine audio;
  EXPECT_FALSE(audio.isOpen());
  audio.playBackgroundMusic("sounds/beep.wav", true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.setBackgroundMusicVolume(0.2f);
  // The volume is remembered even with no device to apply it to.
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.2f);
  const unsigned id = audio.playEffect("sounds/beep.wav", false, 1, 0, 1);
  EXPECT_EQ(id, 0u);
  // Id 0 stands for an effect that did not play, and callers may pass it on without checking.
  audio.pauseEffect(id);
  audio.stopAllEffects();
  audio.stopBackgroundMusic(true);
  // The file exists, so silence for want of a device must not be reported as a missing sound.
  EXPECT_TRUE(StrictMode::misses().empty());
}

}  // namespace
}  // namespace engine
