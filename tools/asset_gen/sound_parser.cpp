/*
 * Turns the body lines of a sound recipe into a SoundDesign of timed notes, timed speeches, a
 * length and a level. A cursor in seconds runs down the lines: notes and rests move it, speech is
 * placed at it without moving it, and "voice" takes it back to zero so that a new part plays over
 * the earlier ones. The body reader walks the lines, calls itself for repeats and hands note and
 * speech lines to parsers that check ranges after the options are read. Bad input ends in a
 * RecipeError raised under atLine, which is given the file and line.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "tools/asset_gen/numbers.h"
#include "tools/asset_gen/recipe_error.h"
#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace {

// Music tracks are a few minutes long; anything longer is a typo.
constexpr double kMaxSoundSeconds = 300;
constexpr int kMaxRepeats = 1024;

Waveform parseWaveform(const std::string& name) {
  static const std::map<std::string, Waveform> waves = {
      {"sine", Waveform::Sine}, {"square", Waveform::Square}, {"triangle", Waveform::Triangle},
      {"saw", Waveform::Saw},   {"noise", Waveform::Noise},
  };
  auto wave = waves.find(name);
  if (wave == waves.end()) throw RecipeError("unknown waveform \"" + name + "\"");
  return wave->second;
}

// "A4" = 440 Hz; "C#5", "Eb3" and friends; otherwise a number of Hz.
double parseFrequency(const std::string& text) {
  // Semitones from the A of the same octave. Octave numbers change at C, so C to G lie below that
  // A and count negative.
  static const std::map<char, int> semitoneOfLetter = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                       {'G', -2}, {'A', 0},  {'B', 2}};
  auto letter = text.empty() ? semitoneOfLetter.end() : semitoneOfLetter.find(text[0]);
  if (letter == semitoneOfLetter.end()) {
    if (!looksNumeric(text))
      throw RecipeError("bad frequency \"" + text + "\" (Hz or a note name)");
    return evaluateNumber(text);
  }
  size_t at = 1;
  int semitone = letter->second;
  if (at < text.size() && (text[at] == '#' || text[at] == 'b'))
    semitone += text[at++] == '#' ? 1 : -1;
  // Exactly one digit must be left, so octaves run from 0 to 9, and "C#44" or a bare "A" fails.
  // The cast keeps isdigit defined for bytes above 0x7f.
  if (at + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
    throw RecipeError("bad note name \"" + text + "\" (use e.g. A4, C#5, Eb3)");
  }
  int octave = text[at] - '0';
  // Twelve equal steps double the frequency. C5 is -9 + 12 = 3 steps above A4, so 440 * 2^(3/12) =
  // 523.25 Hz.
  return 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
}

// Stores one option without checking its range; parseNote does that once all are in. A key given
// twice keeps its last value.
void applyNoteOption(Note& note, const std::string& key, const std::string& value) {
  if (key == "slide") {
    note.slideTo = parseFrequency(value);
    return;
  }
  static const std::map<std::string, double Note::*> fields = {
      {"volume", &Note::volume},   {"attack", &Note::attack},   {"decay", &Note::decay},
      {"sustain", &Note::sustain}, {"release", &Note::release}, {"at", &Note::start},
  };
  auto field = fields.find(key);
  if (field == fields.end()) throw RecipeError("unknown note option \"" + key + "\"");
  note.*(field->second) = evaluateNumber(value);
}

Note parseNote(const std::vector<std::string>& tokens, double cursor) {
  // The word, its three values and then pairs make an even count, so an option without its value
  // is caught here.
  if (tokens.size() < 4 || tokens.size() % 2 != 0) {
    throw RecipeError("note needs WAVE FREQUENCY DURATION [option value]...");
  }
  Note note;
  note.waveform = parseWaveform(tokens[1]);
  note.frequency = parseFrequency(tokens[2]);
  note.duration = evaluateNumber(tokens[3]);
  // Set before the options are read, so that "at" can override it.
  note.start = cursor;
  for (size_t at = 4; at + 1 < tokens.size(); at += 2)
    applyNoteOption(note, tokens[at], tokens[at + 1]);
  // A slide target of 0 passes, because the synthesiser takes it as no slide.
  if (note.duration <= 0 || note.start < 0 || note.frequency <= 0 || note.slideTo < 0) {
    throw RecipeError("note duration and frequency must be positive, its start not negative");
  }
  if (note.volume < 0 || note.volume > 1 || note.sustain < 0 || note.sustain > 1) {
    throw RecipeError("volume and sustain must be 0..1");
  }
  if (note.attack < 0 || note.decay < 0 || note.release < 0) {
    throw RecipeError("attack, decay and release must not be negative");
  }
  return note;
}

constexpr size_t kMaxSpeechLength = 200;

// speak "TEXT" [voice V] [pitch HZ] [rate R] [volume V] [at T]; placed at the cursor.
Speech parseSpeech(const std::vector<std::string>& tokens, double cursor) {
  if (tokens.size() < 2 || tokens.size() % 2 != 0) {
    throw RecipeError("speak needs \"TEXT\" [option value]...");
  }
  Speech speech;
  speech.text = tokens[1];
  speech.start = cursor;
  // Control bytes are refused, while bytes above 0x7f pass, so UTF-8 text gets through. The length
  // limit below counts bytes, not letters.
  bool printable = std::all_of(speech.text.begin(), speech.text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
  });
  if (speech.text.empty() || speech.text.size() > kMaxSpeechLength || !printable) {
    throw RecipeError("speech text must be 1..200 printable characters");
  }
  for (size_t at = 2; at + 1 < tokens.size(); at += 2) {
    const std::string& key = tokens[at];
    const std::string& value = tokens[at + 1];
    if (key == "voice") {
      if (!isSpeechVoice(value)) {
        throw RecipeError("unknown voice \"" + value + "\" (slt, kal, kal16, awb, rms, " +
                          kHtsVoice + ")");
      }
      speech.voice = value;
    } else if (key == "pitch") {
      speech.pitch = evaluateNumber(value);
    } else if (key == "rate") {
      speech.rate = evaluateNumber(value);
    } else if (key == "volume") {
      speech.volume = evaluateNumber(value);
    } else if (key == "at") {
      speech.start = evaluateNumber(value);
    } else {
      throw RecipeError("unknown speak option \"" + key + "\"");
    }
  }
  if (speech.pitch < 0 || speech.pitch > 600 || speech.rate < 0.5 || speech.rate > 2 ||
      speech.volume < 0 || speech.volume > 1 || speech.start < 0) {
    throw RecipeError("speech pitch must be 0..600 Hz, rate 0.5..2, volume 0..1, start >= 0");
  }
  // Checked after the loop because voice and pitch may come in either order. runFestival does not
  // pass a pitch on, so asking for one is an error instead of being ignored; 0 counts as none.
  if (speech.voice == kHtsVoice && speech.pitch != 0) {
    throw RecipeError(std::string("voice ") + kHtsVoice + " speaks at its own pitch (no pitch)");
  }
  return speech;
}

}  // namespace

namespace {

// Reads the body lines [first, last) into the sound, from the cursor; returns the cursor after.
// "repeat N" ... "end" plays the lines between N times in a row.
class BodyReader {
 public:
  // Holds references, so the instance, the file name and the sound must outlive the reader.
  BodyReader(const RecipeInstance& instance, const std::string& fileName, SoundDesign& sound)
      : body_(instance.body), fileName_(fileName), sound_(sound) {}

  void read() {
    std::size_t at = 0;
    double cursor = 0;
    readUntilEnd(at, cursor, false);
  }

  bool levelGiven() const { return levelGiven_; }

 private:
  // Reads from `at` to the end of the body or, inside a repeat, to its "end" (left after it);
  // true when it stopped at an "end".
  bool readUntilEnd(std::size_t& at, double& cursor, bool inRepeat) {
    while (at < body_.size()) {
      const RecipeLine& line = body_[at++];
      const std::string& word = line.tokens[0];
      if (word == "end" && line.tokens.size() == 1) {
        if (inRepeat) return true;
        atLine(fileName_, line.number, [] { throw RecipeError("\"end\" without \"repeat\""); });
      }
      if (word == "repeat") {
        int times = 0;
        atLine(fileName_, line.number, [&] {
          if (line.tokens.size() != 2) throw RecipeError("repeat needs a count");
          times = static_cast<int>(evaluateNumber(line.tokens[1]));
          if (times < 1 || times > kMaxRepeats) throw RecipeError("repeat count must be 1..1024");
        });
        const std::size_t first = at;
        // Each pass goes back to the first line but keeps the cursor, so the passes follow each
        // other in time. After the last one the position is past the matching "end".
        for (int pass = 0; pass < times; ++pass) {
          at = first;
          // The body ran out first; the error names the line of the repeat, not the last line.
          if (!readUntilEnd(at, cursor, true)) {
            atLine(fileName_, line.number, [] { throw RecipeError("repeat without \"end\""); });
          }
        }
        continue;
      }
      atLine(fileName_, line.number, [&] { readLine(line, cursor, inRepeat); });
    }
    return false;
  }

  void readLine(const RecipeLine& line, double& cursor, bool inRepeat) {
    const std::string& word = line.tokens[0];
    if (word == "note") {
      Note note = parseNote(line.tokens, cursor);
      // The start began as the cursor, so a difference means "at" moved it. A fixed time would lay
      // the passes on top of each other.
      if (inRepeat && note.start != cursor) throw RecipeError("no \"at\" inside a repeat");
      // Goes on from this note even when "at" placed it: 0.2 s at 2 leaves the cursor at 2.2.
      cursor = note.start + note.duration;
      sound_.length = std::max(sound_.length, cursor);
      sound_.notes.push_back(note);
    } else if (word == "speak") {
      if (inRepeat) throw RecipeError("no speech inside a repeat");
      // Neither cursor nor length changes, since the spoken duration is known only after
      // rendering; synthesise makes room for it.
      sound_.speeches.push_back(parseSpeech(line.tokens, cursor));
    } else if (word == "rest" && line.tokens.size() == 2) {
      cursor += evaluateNumber(line.tokens[1]);
      sound_.length = std::max(sound_.length, cursor);
    } else if (word == "voice" && line.tokens.size() == 1) {
      if (inRepeat) throw RecipeError("no \"voice\" inside a repeat");
      cursor = 0;
    } else if (word == "level" && line.tokens.size() == 2) {
      sound_.level = evaluateNumber(line.tokens[1]);
      if (sound_.level < -60 || sound_.level > 0) throw RecipeError("level must be -60..0 dBFS");
      levelGiven_ = true;
    } else {
      throw RecipeError(
          "expected \"note ...\", \"speak ...\", \"rest SECONDS\", \"voice\", \"level DBFS\" "
          "or \"repeat N\" ... \"end\"");
    }
    // Tested after each line, so a long repeat stops at the pass that crosses the limit. Speech is
    // not counted in this length.
    if (sound_.length > kMaxSoundSeconds) throw RecipeError("sound is longer than 300 s");
  }

  const std::vector<RecipeLine>& body_;
  const std::string& fileName_;
  SoundDesign& sound_;
  bool levelGiven_ = false;
};

}  // namespace

SoundDesign parseSound(const RecipeInstance& instance, const std::string& fileName) {
  SoundDesign sound;
  atLine(fileName, instance.header.number, [&] {
    if (!instance.header.tokens.empty()) throw RecipeError("sound takes only a PATH");
  });
  BodyReader reader(instance, fileName, sound);
  reader.read();
  atLine(fileName, instance.header.number, [&] {
    if (sound.notes.empty() && sound.speeches.empty()) throw RecipeError("sound has no notes");
  });
  // An explicit level wins, even one equal to the default, which is why the reader keeps a flag.
  if (!reader.levelGiven() && !sound.speeches.empty()) sound.level = kVoiceLevel;
  return sound;
}

}  // namespace asset_gen
