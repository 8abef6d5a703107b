/*
 * Has outside programs speak a text into a temporary WAV file, then reads, decodes and trims it
 * into float samples at kSampleRate. Each speech passes through speak, which picks the program by
 * voice, removes the file before judging the result and returns no value on failure. The last step
 * gathers the samples in the order of the design's speeches, hands them to synthesise and encodes
 * the mix as MP3; one failed speech gives up the whole sound.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/asset_gen/sound.h"

extern char** environ;

namespace asset_gen {
namespace {

// Reads a little-endian number: bytes 0x10 0x27 give 10000. The caller makes sure that the bytes
// exist. The cast to unsigned char keeps a high byte from spreading its sign bit over the rest.
uint32_t little(const std::string& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

std::vector<float> resample(const std::vector<float>& in, int fromRate) {
  if (in.empty()) return {};
  size_t count = in.size() * kSampleRate / static_cast<size_t>(fromRate);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    double at = static_cast<double>(i) * fromRate / kSampleRate;
    // Both neighbours are held to the last sample, so positions near the end repeat it instead of
    // reading past it.
    size_t left = std::min(static_cast<size_t>(at), in.size() - 1);
    size_t right = std::min(left + 1, in.size() - 1);
    double t = at - static_cast<double>(left);
    out[i] = static_cast<float>(in[left] * (1 - t) + in[right] * t);
  }
  return out;
}

// A fresh, empty file name in the temporary folder (mkstemps keeps parallel jobs apart).
std::string temporaryWav() {
  std::string name =
      (std::filesystem::temp_directory_path() / "asset_gen_speech_XXXXXX.wav").string();
  // The 4 is the length of ".wav", which follows the X's; the name is filled in in place.
  int fd = mkstemps(name.data(), 4);
  if (fd < 0) return {};
  close(fd);
  return name;
}

// Runs the program found on the PATH with these words, without a shell, its output to /dev/null.
bool run(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, which is then repeated so that the child's real exit status
  // is still collected.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// flite, the text an argument so it is only ever text.
bool runFlite(const Speech& speech, const std::string& output) {
  std::vector<std::string> words = {"flite", "-voice", speech.voice};
  if (speech.pitch > 0) {
    words.insert(words.end(), {"--setf", "int_f0_target_mean=" + std::to_string(speech.pitch)});
  }
  // The rate stretches time: 2 takes about twice as long, not half. runFestival inverts it to a
  // speed for the same effect.
  words.insert(words.end(), {"--setf", "duration_stretch=" + std::to_string(speech.rate), "-t",
                             speech.text, "-o", output});
  return run(std::move(words));
}

// festival's text2wave with the HTS voice. The text goes through a file, never into the Scheme
// that sets the voice up; the pace is the engine's speed (-r, larger is faster).
bool runFestival(const Speech& speech, const std::string& output) {
  const std::string textFile = output + ".txt";
  {
    // The block closes the file, and so flushes it, before text2wave reads it.
    std::ofstream text(textFile, std::ios::binary);
    text << speech.text << "\n";
    if (!text) return false;
  }
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.4f", 1.0 / speech.rate);
  const bool spoke =
      run({"text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-eval",
           std::string("(set! hts_engine_params (append hts_engine_params (list (list \"-r\" ") +
               speed + "))))",
           textFile, "-o", output});
  std::filesystem::remove(textFile);
  return spoke;
}

}  // namespace

bool isSpeechVoice(const std::string& voice) {
  static const std::set<std::string> voices = {"slt", "kal", "kal16", "awb", "rms", kHtsVoice};
  return voices.count(voice) > 0;
}

// Cuts the quiet ends but leaves pauses inside alone. It keeps 20 ms before the first loud sample
// and 50 ms after the last, so soft beginnings and fading ends survive. All-quiet input gives an
// empty result, which speak treats as a failure.
std::vector<float> trimSilence(const std::vector<float>& samples) {
  constexpr float kThreshold = 0.0056f;  // -45 dBFS
  constexpr std::size_t kBefore = kSampleRate / 50, kAfter = kSampleRate / 20;
  auto loud = [&](float s) { return std::fabs(s) > kThreshold; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) return {};
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  // The subtraction may wrap as unsigned; taken as ptrdiff_t it is negative again, and max makes
  // it 0.
  const std::size_t from = std::max<std::ptrdiff_t>(0, first - samples.begin() - kBefore);
  const std::size_t to = std::min(samples.size(), std::size_t(last - samples.begin()) + kAfter);
  return {samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(to)};
}

// Walks the RIFF chunks, skipping unknown ones, until the samples are found. Accepts 16-bit mono
// PCM at 8000 to 96000 Hz; the format chunk must come before the data.
std::optional<std::vector<float>> decodeWav(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  uint32_t rate = 0;
  bool pcm16Mono = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    size_t size = little(bytes, at + 4, 4);
    size_t body = at + 8;
    // Compared with what is left, not by adding, so a huge size cannot overflow; the loop
    // condition keeps the subtraction from going below zero.
    if (size > bytes.size() - body) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      pcm16Mono = little(bytes, body, 2) == 1 && little(bytes, body + 2, 2) == 1 &&
                  little(bytes, body + 14, 2) == 16;
      rate = little(bytes, body + 4, 4);
    } else if (id == "data") {
      if (!pcm16Mono || rate < 8000 || rate > 96000) return std::nullopt;
      std::vector<float> samples(size / 2);
      for (size_t i = 0; i < samples.size(); ++i) {
        // The 16-bit cast brings the sign back: 0x8000 becomes -32768 and so -1.0.
        auto value = static_cast<int16_t>(little(bytes, body + 2 * i, 2));
        samples[i] = static_cast<float>(value) / 32768.0f;
      }
      return resample(samples, static_cast<int>(rate));
    }
    // Chunks are padded to an even length: a size of 5 takes 6 bytes.
    at = body + size + (size % 2);
  }
  return std::nullopt;
}

std::optional<std::vector<float>> speak(const Speech& speech) {
  std::string file = temporaryWav();
  if (file.empty()) return std::nullopt;
  bool spoke = speech.voice == kHtsVoice ? runFestival(speech, file) : runFlite(speech, file);
  // Read and removed before the outcome is looked at, so the WAV file of a failed run goes too.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  in.close();
  std::filesystem::remove(file);
  std::optional<std::vector<float>> samples;
  if (spoke) samples = decodeWav(bytes.str());
  if (samples) samples = trimSilence(*samples);
  if (!samples || samples->empty()) {
    std::fprintf(stderr, "asset_gen: %s could not speak \"%s\" (is it installed?)\n",
                 speech.voice == kHtsVoice ? "festival" : "flite", speech.text.c_str());
    return std::nullopt;
  }
  return samples;
}

std::optional<std::string> renderSound(const SoundDesign& sound) {
  std::vector<std::vector<float>> spoken;
  for (const Speech& speech : sound.speeches) {
    std::optional<std::vector<float>> samples = speak(speech);
    if (!samples) return std::nullopt;
    spoken.push_back(std::move(*samples));
  }
  return encodeMp3(synthesise(sound, spoken));
}

}  // namespace asset_gen
