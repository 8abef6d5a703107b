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

// A spoken line, made by the packaged speech synthesiser (flite) when the sound is built.
struct Speech {
  std::string text;
  std::string voice = "slt";
  double start = 0;  // seconds from the beginning of the sound
  double pitch = 0;  // mean pitch in Hz; 0 keeps the voice's own
  double rate = 1;   // 1 is the voice's pace, 1.2 slower
  double volume = 0.9;
};

struct SoundDesign {
  std::vector<Note> notes;
  std::vector<Speech> speeches;
  double length = 0;  // seconds: the end of the last note (speech may run on)
};

// Throws RecipeError naming `fileName` and the line at fault.
SoundDesign parseSound(const RecipeInstance& instance, const std::string& fileName);

// Mixes the notes and the already spoken lines (one sample track per speech, at kSampleRate) into
// mono samples in -1..1, scaled down if the mix would clip.
std::vector<float> synthesise(const SoundDesign& sound,
                              const std::vector<std::vector<float>>& spoken = {});

// The voices a recipe may name (flite's built-in ones).
bool isSpeechVoice(const std::string& voice);

// Speaks one line through flite, resampled to kSampleRate; nothing (and a message on standard
// error) when flite is missing or fails.
std::optional<std::vector<float>> speak(const Speech& speech);

// Samples of a 16-bit mono PCM WAV file, resampled to kSampleRate; nothing for anything else.
std::optional<std::vector<float>> decodeWav(const std::string& bytes);

// The whole sound as MP3: speaks its lines, mixes, encodes; nothing on any failure.
std::optional<std::string> renderSound(const SoundDesign& sound);

// Encodes samples at kSampleRate as a constant-bit-rate MP3 with a gapless-playback tag;
// nothing when the encoder fails.
std::optional<std::string> encodeMp3(const std::vector<float>& samples);

}  // namespace asset_gen
