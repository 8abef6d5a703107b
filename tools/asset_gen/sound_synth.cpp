/*
 * Renders a SoundDesign as one buffer of float samples. Each note is computed from its waveform,
 * envelope and slide and added to a shared mix; the ready-made speech samples are added on top,
 * matched to the design's speeches by index. The loudness of the whole mix is then measured and
 * brought to the wanted level, and only after that are the peaks bent and capped, since the gain
 * decides which samples come near the limit.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeakLimit = 0.95f;
// Above the knee, peaks are bent smoothly towards kPeakLimit, so a voice's loud consonant does not
// pull the whole line below its level.
constexpr float kKnee = 0.7f;

// Noise from a fixed-seed generator, so the same recipe always gives the same bytes.
class NoiseSource {
 public:
  // The + 1 gives seed 0, used for the first note, a state other than 0, which the shifts and xors
  // would never leave.
  explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483647.5 - 1;
  }

 private:
  uint32_t state_;
};

// Rises from 0 to 1 over the attack, falls to the sustain over the decay, then holds. With attack
// 0.1, decay 0.2 and sustain 0.5, t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75, before volume. The
// release is a factor on top, so it also fades a note too short to finish its decay.
double envelope(const Note& note, double t) {
  double level = note.sustain;
  if (t < note.attack) {
    level = t / note.attack;
  } else if (t < note.attack + note.decay) {
    level = 1 - (1 - note.sustain) * (t - note.attack) / note.decay;
  }
  double untilEnd = note.duration - t;
  if (note.release > 0 && untilEnd < note.release) level *= std::max(0.0, untilEnd / note.release);
  return level * note.volume;
}

// One cycle of the waveform at phase 0..1; noise changes value once per cycle, so a higher
// frequency gives a brighter hiss.
double oscillate(Waveform waveform, double phase, double held) {
  switch (waveform) {
    case Waveform::Sine:
      return std::sin(2 * kPi * phase);
    case Waveform::Square:
      return phase < 0.5 ? 0.6 : -0.6;  // squares sound louder; keep them level with sines
    case Waveform::Triangle:
      return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Waveform::Saw:
      return 0.7 * (2 * phase - 1);
    case Waveform::Noise:
      return held;
  }
  return 0;
}

size_t startSample(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kSampleRate));
}

void addNote(const Note& note, uint32_t seed, std::vector<float>& mix) {
  size_t first = startSample(note.start);
  size_t count = static_cast<size_t>(std::lround(note.duration * kSampleRate));
  NoiseSource noise(seed);
  double phase = 0;
  double held = noise.next();
  // Start and duration are rounded apart and may pass the end of the mix: 10.5 and 20.5 samples
  // become 11 and 21, while the mix may hold 31.
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double progress = static_cast<double>(i) / count;
    double frequency = note.slideTo > 0
                           ? note.frequency + (note.slideTo - note.frequency) * progress
                           : note.frequency;
    mix[first + i] += static_cast<float>(oscillate(note.waveform, phase, held) * envelope(note, t));
    // The phase is summed step by step, so a slide changes pitch without a jump in the wave.
    phase += frequency / kSampleRate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      held = noise.next();
    }
  }
}

}  // namespace

// RMS level in dB of the parts that sound: windows 30 dB or more below the loudest are left out,
// so pauses do not lower the result. A mean square of 0.01 gives -20. Empty or silent input gives
// -200, which synthesise takes as nothing to scale.
double activeLevel(const std::vector<float>& samples) {
  constexpr std::size_t kWindow = kSampleRate / 50;  // 20 ms
  std::vector<double> windows;
  for (std::size_t at = 0; at < samples.size(); at += kWindow) {
    const std::size_t end = std::min(samples.size(), at + kWindow);
    double sum = 0;
    for (std::size_t i = at; i < end; ++i) sum += double(samples[i]) * samples[i];
    windows.push_back(sum / double(end - at));  // mean square
  }
  const double loudest = windows.empty() ? 0 : *std::max_element(windows.begin(), windows.end());
  if (loudest <= 1e-18) return -200;
  double sum = 0;
  std::size_t counted = 0;
  for (double w : windows) {
    if (w > loudest * 1e-3) {  // within 30 dB
      sum += w;
      ++counted;
    }
  }
  return 10 * std::log10(sum / double(counted));
}

std::vector<float> synthesise(const SoundDesign& sound,
                              const std::vector<std::vector<float>>& spoken) {
  size_t length = static_cast<size_t>(std::ceil(sound.length * kSampleRate));
  for (size_t i = 0; i < spoken.size() && i < sound.speeches.size(); ++i) {
    // The same rounding as in the mixing loop below, so that loop can write without a bounds
    // check.
    length = std::max(length, startSample(sound.speeches[i].start) + spoken[i].size());
  }
  std::vector<float> mix(length, 0.0f);
  for (size_t i = 0; i < sound.notes.size(); ++i)
    addNote(sound.notes[i], static_cast<uint32_t>(i), mix);
  for (size_t i = 0; i < spoken.size() && i < sound.speeches.size(); ++i) {
    size_t first = startSample(sound.speeches[i].start);
    auto gain = static_cast<float>(sound.speeches[i].volume);
    for (size_t j = 0; j < spoken[i].size(); ++j) mix[first + j] += spoken[i][j] * gain;
  }
  const double level = activeLevel(mix);
  if (level > -200) {
    const auto gain = static_cast<float>(std::pow(10.0, (sound.level - level) / 20));
    for (float& sample : mix) sample *= gain;
  }
  for (float& sample : mix) {
    const float size = std::fabs(sample);
    // The curve meets the straight part at the knee and flattens above it: 1.0 becomes 0.7 + 0.25
    // * tanh(1.2), about 0.91.
    if (size > kKnee) {
      const float bent =
          kKnee + (kPeakLimit - kKnee) * std::tanh((size - kKnee) / (kPeakLimit - kKnee));
      sample = std::copysign(bent, sample);
    }
  }
  float peak = 0;
  for (float sample : mix) peak = std::max(peak, std::fabs(sample));
  if (peak > kPeakLimit) {
    for (float& sample : mix) sample *= kPeakLimit / peak;
  }
  return mix;
}

}  // namespace asset_gen
