// Sounds: the parsed form of a "sound" recipe block (notes placed on a timeline), the
// synthesiser that renders it to samples and the MP3 encoder (LAME, mono, 22050 Hz).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/asset_gen/recipe_reader.h"

namespace asset_gen {

constexpr int kSampleRate = 22050;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Note {
  Waveform waveform = Waveform::Sine;
  double start = 0;      // seconds from the beginning of the sound
  double duration = 0;   // seconds, the release included
  double frequency = 0;  // Hz at the start
  double slideTo = 0;    // Hz at the end; 0 keeps the pitch
  double volume = 0.5;   // 0..1 peak
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;  // level after the decay, as a fraction of volume
  double release = 0.05;
};

// The voice of festival's HTS synthesiser (Debian's festvox-us-slt-hts): the clearest to a speech
// recogniser of the packaged voices.
inline constexpr const char* kHtsVoice = "slt-hts";

// A spoken line, made by a packaged speech synthesiser (flite, or festival for kHtsVoice) when the
// sound is built. The synthesiser's silence before and after the words is trimmed.
struct Speech {
  std::string text;
  std::string voice = "slt";
  double start = 0;  // seconds from the beginning of the sound
  double pitch = 0;  // mean pitch in Hz; 0 keeps the voice's own (the only choice for kHtsVoice)
  double rate = 1;   // 1 is the voice's pace, 1.2 slower
  double volume = 0.9;
};

// Loudness targets in dBFS, measured as activeLevel does: what a sound is brought to unless its
// recipe says "level". Voices stand clearly above the music, effects between (docs/audio.md).
inline constexpr double kVoiceLevel = -16;
inline constexpr double kEffectLevel = -19;

struct SoundDesign {
  std::vector<Note> notes;
  std::vector<Speech> speeches;
  double length = 0;            // seconds: the end of the last note (speech may run on)
  double level = kEffectLevel;  // loudness target, dBFS (kVoiceLevel for a sound with speech)
};

// Throws RecipeError naming `fileName` and the line at fault.
SoundDesign parseSound(const RecipeInstance& instance, const std::string& fileName);

// Mixes the notes and the already spoken lines (one sample track per speech, at kSampleRate) into
// mono samples in -1..1, brought to the sound's level, and scaled down if the mix would clip.
std::vector<float> synthesise(const SoundDesign& sound,
                              const std::vector<std::vector<float>>& spoken = {});

// The loudness of samples in dBFS: the root mean square of the 20 ms windows within 30 dB of the
// loudest window, so a short pop and a long tune with pauses compare fairly (-200 for silence).
double activeLevel(const std::vector<float>& samples);

// Drops what lies before the first and after the last sample above -45 dBFS, keeping 20 ms before
// and 50 ms after, so a spoken line starts when its recipe says.
std::vector<float> trimSilence(const std::vector<float>& samples);

// The voices a recipe may name (flite's built-in ones and kHtsVoice).
bool isSpeechVoice(const std::string& voice);

// Speaks one line through flite or festival, resampled to kSampleRate and trimmed; nothing (and
// a message on standard error) when the synthesiser is missing or fails.
std::optional<std::vector<float>> speak(const Speech& speech);

// Samples of a 16-bit mono PCM WAV file, resampled to kSampleRate; nothing for anything else.
std::optional<std::vector<float>> decodeWav(const std::string& bytes);

// The whole sound as MP3: speaks its lines, mixes, encodes; nothing on any failure.
std::optional<std::string> renderSound(const SoundDesign& sound);

// Encodes samples at kSampleRate as a constant-bit-rate MP3 with a gapless-playback tag;
// nothing when the encoder fails.
std::optional<std::string> encodeMp3(const std::vector<float>& samples);

}  // namespace asset_gen
