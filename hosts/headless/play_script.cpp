/*
 * Turns the text of a play script into a list of commands and a list of errors, each tied to a
 * line number. parsePlayScript hands the text to parseLines, which walks it line by line and gives
 * each command line to a fresh LineParser. An include line goes to include() instead, which reads
 * the other script through the caller's reader, cuts out a section if one is named and calls
 * parseLines again on that text. A bad line yields an error and parsing goes on, so one pass
 * reports the mistakes of many lines. Nothing is run here; the text is only checked for form and
 * range.
 */
#include "hosts/headless/play_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/nearest_name.h"

namespace {

// Longest wait or hold: an hour of virtual time, so a typo cannot run for ever.
constexpr double kMaxSeconds = 3600;
// PlayRecorder caps its runs at the same number (kMostSteps); lowering this one alone would make a
// long recorded drag unreadable.
constexpr int kMaxCount = 10000;
constexpr float kMaxCoordinate = 100000;
constexpr double kMaxScale = 1000;
// The recorder leaves the count off a one-step move, so a recorded "move X Y" relies on this being
// 1.
constexpr int kDefaultMoveSteps = 1;
// PlayRecorder has its own constant of the same value and omits the count of a ten-step drag. The
// two must change together, or recorded drags would replay with another length.
constexpr int kDefaultDragSteps = 10;

// Dropping \r as well lets files with Windows line ends parse. The result is a view into the
// caller's text, and it is empty when the line holds nothing but blanks.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The words of a line, and the rest of the line after each word (for free-text arguments).
class Words {
 public:
  // rest_ is kept trimmed at both ends from here on, so it is empty exactly when no word is left.
  // done() and next() both rely on that.
  explicit Words(std::string_view line) : rest_(trimmed(line)) {}
  std::optional<std::string_view> next() {
    if (rest_.empty()) return std::nullopt;
    const auto end = rest_.find_first_of(" \t");
    std::string_view word = rest_.substr(0, end);
    // Trimming again skips any run of blanks before the next word: after "tap" is taken from "tap
    // 10 20", the rest is "10 20". Blanks inside the rest are left as written.
    rest_ = end == std::string_view::npos ? std::string_view() : trimmed(rest_.substr(end));
    return word;
  }
  std::string_view rest() const { return rest_; }
  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The whole word must be a finite number. "12px" fails because parsing stops before its end, and
// "inf" and "nan", which from_chars accepts, fail the isfinite test.
std::optional<double> number(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// "10.5" is refused, since parsing stops at the point, and so is a number too large for an int,
// which from_chars reports through ec.
std::optional<int> wholeNumber(std::string_view word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Used only to suggest a near name for a misspelt command; what is accepted is decided in
// parseVerb. A new command has to be added in both places. "include" is listed although parseLines
// takes it before a LineParser sees it.
const std::vector<std::string_view> kCommands = {
    "wait",   "tap",  "down",    "move",  "up",      "drag", "rub",    "hold",    "key",
    "bridge", "shot", "restart", "phone", "network", "app",  "expect", "include",
};
// The same arrangement for the word after "expect": these are suggestions only, and expectation()
// does the matching.
const std::vector<std::string_view> kExpectations = {
    "scene", "played", "not-played", "sent",    "not-sent", "setting", "visible", "hidden",
    "gone",  "opened", "not-opened", "scale-y", "ended",    "colour",  "over",
};

// ', not "WORD"' for the word a line had where something else was expected; nothing when the
// line ended there.
std::string notWord(std::optional<std::string_view> word) {
  return word ? ", not \"" + std::string(*word) + "\"" : std::string();
}

// Keeps a shot to a bare file name with no directory part: "a.png" passes, while ".png", "a/b.png"
// and "..\a.png" do not.
bool isPlainPngName(std::string_view name) {
  return name.size() > 4 && name.ends_with(".png") && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.front() != '.';
}

// Parses one line into one command. Its small methods each consume the words they need and return
// true, or record an error and return false, so a command's grammar reads as a chain of && that
// stops at the first failure. An object serves one line only, as words_ and command_ are used up
// on the way.
class LineParser {
 public:
  LineParser(std::string_view line, int number) : words_(line) { command_.line = number; }

  // The command, or the reason the line is wrong.
  std::optional<PlayCommand> parse(std::string& error) {
    // Dereferenced unchecked: the line must hold at least one word. parseLines guarantees this by
    // skipping blank lines.
    const std::string_view verb = *words_.next();
    // Words left over after a good command are an error too, so "up now" fails with: unexpected
    // "now". This is why methods that take the rest of the line must empty words_.
    if (!parseVerb(verb) || (error_.empty() && !words_.done())) {
      if (error_.empty()) error_ = "unexpected \"" + std::string(words_.rest()) + "\"";
      error = error_;
      return std::nullopt;
    }
    return command_;
  }

 private:
  // The order of the calls in each chain is the order of the words on the line. For "move 10 20
  // 5", touchTarget takes 10 and 20, and count takes 5.
  bool parseVerb(std::string_view verb) {
    if (verb == "wait") return set(PlayCommandKind::Wait) && seconds();
    if (verb == "tap") return set(PlayCommandKind::Tap) && touchTarget();
    if (verb == "down") return set(PlayCommandKind::Down) && touchTarget();
    if (verb == "move") {
      return set(PlayCommandKind::Move) && touchTarget() && count(kDefaultMoveSteps);
    }
    if (verb == "up") return set(PlayCommandKind::Up);
    if (verb == "drag") {
      return set(PlayCommandKind::Drag) && touchTarget() && touchTarget() &&
             count(kDefaultDragSteps);
    }
    if (verb == "rub") {
      // A default of 0 makes the count compulsory for a rub.
      return set(PlayCommandKind::Rub) && touchTarget() && touchTarget() && count(0);
    }
    if (verb == "hold") return set(PlayCommandKind::Hold) && touchTarget() && seconds();
    if (verb == "key") return set(PlayCommandKind::KeyBack) && keyword("back");
    if (verb == "bridge") return set(PlayCommandKind::Bridge) && restOfLine("a message text");
    if (verb == "shot") return set(PlayCommandKind::Shot) && shotFile();
    if (verb == "restart") return set(PlayCommandKind::Restart);
    if (verb == "phone") return set(PlayCommandKind::PhoneClose) && keyword("close");
    if (verb == "network") {
      return set(PlayCommandKind::NetworkDelay) && keyword("delay") && seconds();
    }
    if (verb == "app") return lifecycle();
    if (verb == "expect") return expectation();
    return fail("unknown command \"" + std::string(verb) + "\"" + didYouMean(verb, kCommands));
  }

  bool expectation() {
    const auto what = words_.next();
    if (!what) return fail("expect what?");
    if (*what == "scene") return set(PlayCommandKind::ExpectScene) && word("a class name");
    if (*what == "played") return set(PlayCommandKind::ExpectPlayed) && names("a sound path");
    if (*what == "not-played") {
      return set(PlayCommandKind::ExpectNotPlayed) && names("a sound path");
    }
    if (*what == "sent") return set(PlayCommandKind::ExpectSent) && names("a method name");
    if (*what == "not-sent") return set(PlayCommandKind::ExpectNotSent) && word("a method name");
    if (*what == "setting") {
      if (!set(PlayCommandKind::ExpectSetting) || !word("a setting key")) return false;
      // The value is everything after the key, inner blanks included, so a setting may be compared
      // with text of several words. words_ is then emptied to satisfy the leftover check in parse.
      command_.value = std::string(words_.rest());
      words_ = Words({});
      return !command_.value.empty() || fail("expected a value");
    }
    if (*what == "visible") return set(PlayCommandKind::ExpectVisible) && nodeTarget();
    if (*what == "hidden") return set(PlayCommandKind::ExpectHidden) && nodeTarget();
    if (*what == "gone") return set(PlayCommandKind::ExpectGone) && nodeTarget();
    if (*what == "opened") return set(PlayCommandKind::ExpectOpened) && word("a URL");
    // Without a URL: nothing at all was opened.
    if (*what == "not-opened") return set(PlayCommandKind::ExpectNotOpened) && optionalWord();
    if (*what == "scale-y") return set(PlayCommandKind::ExpectScaleY) && scaleTarget() && scale();
    if (*what == "ended") return set(PlayCommandKind::ExpectEnded);
    // Takes target rather than touchTarget, as no finger is involved: a literal point outside the
    // design area is accepted here.
    if (*what == "colour") return set(PlayCommandKind::ExpectColour) && target() && colour();
    if (*what == "over") return set(PlayCommandKind::ExpectOver) && target() && nodeTarget();
    return fail("unknown expectation \"" + std::string(*what) + "\"" +
                didYouMean(*what, kExpectations));
  }

  // Returns true so that it can head an && chain.
  bool set(PlayCommandKind kind) {
    command_.kind = kind;
    return true;
  }
  // Returns false so that a check can end in "|| fail(...)".
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool seconds() {
    const auto word = words_.next();
    const auto value = word ? number(*word) : std::nullopt;
    if (!value || *value < 0 || *value > kMaxSeconds) {
      return fail("expected seconds from 0 to " + std::to_string(int(kMaxSeconds)) + notWord(word));
    }
    command_.seconds = *value;
    return true;
  }

  // An optional count (steps or moves); required when there is no default.
  bool count(int fallback) {
    if (words_.done() && fallback > 0) {
      command_.count = fallback;
      return true;
    }
    const auto word = words_.next();
    const auto value = word ? wholeNumber(*word) : std::nullopt;
    if (!value || *value < 1 || *value > kMaxCount) {
      return fail("expected a count from 1 to " + std::to_string(kMaxCount) + notWord(word));
    }
    command_.count = *value;
    return true;
  }

  // Takes one word for a node path or two for a point, and appends to command_.targets. A drag or
  // rub calls it twice, so the order in the list is start, then destination.
  bool target() {
    const auto first = words_.next();
    if (!first) return fail("expected a target (X Y or @name/child)");
    // front() is fine without a check because next() never returns an empty word.
    if (first->front() == '@') return path(*first);
    const auto second = words_.next();
    const auto x = number(*first);
    const auto y = second ? number(*second) : std::nullopt;
    // The missing-number tests come first so that neither optional is read while empty. With "tap
    // 10" there is no y, and the message quotes just "10".
    if (!x || !y || std::fabs(*x) > kMaxCoordinate || std::fabs(*y) > kMaxCoordinate) {
      const std::string given = std::string(*first) + (second ? " " + std::string(*second) : "");
      return fail("expected a target (X Y or @name/child)" + notWord(given));
    }
    command_.targets.push_back({"", {float(*x), float(*y)}});
    return true;
  }

  // A target a finger can touch: a literal point must lie in the design area (a node's centre
  // is checked when the command runs).
  bool touchTarget() {
    if (!target()) return false;
    const PlayTarget& added = command_.targets.back();
    const engine::Vec2 p = added.point;
    // An empty path marks a literal point, as path() stores its word with the leading "@". The
    // range test is written as a negated "inside" test, with points on the edges allowed.
    if (added.path.empty() &&
        !(p.x >= 0 && p.x <= kDesignWidth && p.y >= 0 && p.y <= kDesignHeight)) {
      return fail("a finger can only touch the 960 x 640 design area");
    }
    return true;
  }

  bool lifecycle() {
    const auto word = words_.next();
    if (word == "background") return set(PlayCommandKind::AppBackground);
    if (word == "foreground") return set(PlayCommandKind::AppForeground);
    return fail("expected \"background\" or \"foreground\"" + notWord(word));
  }

  bool nodeTarget() {
    const auto word = words_.next();
    if (!word || word->front() != '@')
      return fail("expected a node path (@name/child)" + notWord(word));
    return path(*word);
  }

  // Every part between slashes must have a name: "@", "@/a", "@a/" and "@a//b" are all refused.
  // Whether such a node exists is not known at this stage.
  bool path(std::string_view word) {
    const std::string_view names = word.substr(1);
    if (names.empty() || names.front() == '/' || names.back() == '/' ||
        names.find("//") != std::string_view::npos) {
      return fail("bad node path \"" + std::string(word) + "\"");
    }
    command_.targets.push_back({std::string(word), {}});
    return true;
  }

  // `screen` (the running scene's main layer) or a node path.
  bool scaleTarget() {
    // Looks at the next word through a copy, so words_ still holds it for whichever method is
    // chosen. "screen" ends up in command_.text with no target added, whereas a node path is added
    // to the targets.
    Words ahead = words_;
    return ahead.next() == "screen" ? word("screen") : nodeTarget();
  }

  bool scale() {
    const auto word = words_.next();
    const auto value = word ? number(*word) : std::nullopt;
    if (!value || std::fabs(*value) > kMaxScale) {
      return fail("expected a scale from -" + std::to_string(int(kMaxScale)) + " to " +
                  std::to_string(int(kMaxScale)) + notWord(word));
    }
    command_.scale = *value;
    return true;
  }

  bool colour() {
    const auto word = words_.next();
    unsigned value = 0;
    // The length test guards the fixed six-character read. Comparing ptr with the end refuses
    // words such as "12g456", and also "0x1234", since from_chars takes no prefix and stops at the
    // x.
    if (!word || word->size() != 6 ||
        std::from_chars(word->data(), word->data() + 6, value, 16).ptr != word->data() + 6) {
      return fail("expected a colour RRGGBB" + notWord(word));
    }
    command_.colour = value;
    return true;
  }

  bool word(const char* what) {
    const auto word = words_.next();
    if (!word) return fail(std::string("expected ") + what);
    command_.text = std::string(*word);
    return true;
  }

  // One or more names, to the end of the line.
  bool names(const char* what) {
    // Checked up front because the loop below would accept an empty list without complaint.
    if (words_.done()) return fail(std::string("expected ") + what);
    while (const auto name = words_.next()) command_.names.emplace_back(*name);
    return true;
  }

  bool optionalWord() {
    if (const auto word = words_.next()) command_.text = std::string(*word);
    return true;
  }

  bool keyword(std::string_view expected) {
    const auto word = words_.next();
    return (word && *word == expected) ||
           fail("expected \"" + std::string(expected) + "\"" + notWord(word));
  }

  bool restOfLine(const char* what) {
    command_.text = std::string(words_.rest());
    words_ = Words({});
    return !command_.text.empty() || fail(std::string("expected ") + what);
  }

  bool shotFile() {
    if (!word("a file name")) return false;
    return isPlainPngName(command_.text) || fail("a shot is a plain file name ending in .png");
  }

  Words words_;
  PlayCommand command_{PlayCommandKind::Wait};
  std::string error_;
};

// The same rule as for shots, applied before the name reaches the reader, so the reader is only
// asked for bare names ending in ".play".
bool isPlainScriptName(std::string_view name) {
  return name.size() > 5 && name.ends_with(".play") && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.front() != '.';
}

// The lines of `text` from the one after "# SECTION: begin" to the one before "# SECTION: end",
// with the number of the line before the first; the whole text without a section.
struct Section {
  std::string_view text;
  int linesBefore = 0;
};

// Markers are matched on trimmed lines, so they may be indented. An end marker before the begin
// marker is ignored, and so is a second begin. Returns nothing, with error set, when either marker
// is absent.
std::optional<Section> findSection(std::string_view text, std::string_view section,
                                   std::string& error) {
  if (section.empty()) return Section{text, 0};
  const std::string begin = "# " + std::string(section) + ": begin";
  const std::string end = "# " + std::string(section) + ": end";
  std::optional<Section> found;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = std::min(text.find('\n', at), text.size());
    const std::string_view line = trimmed(text.substr(at, next - at));
    ++number;
    if (!found && line == begin) {
      found = Section{text.substr(std::min(next + 1, text.size())), number};
    } else if (found && line == end) {
      // Both views look into the same buffer, so the pointer difference is the section's offset. A
      // section starting at 20 with its end marker's line at 50 keeps 30 characters.
      found->text = found->text.substr(0, at - std::size_t(found->text.data() - text.data()));
      return found;
    }
    at = next + 1;
  }
  // A begin marker was seen if found is set, so the missing one must be the end.
  error = found ? "no \"" + end + "\" line" : "no \"" + begin + "\" line";
  return std::nullopt;
}

// Declared ahead because include and parseLines call each other.
void parseLines(std::string_view text, int number, const std::string& source,
                const PlayScriptReader& readScript, PlayScript& script);

// `include NAME [SECTION]`: the commands of the other script, or of the section named by the
// rest of the line, in place of the line. An included script includes nothing further.
void include(std::string_view line, int number, const std::string& source,
             const PlayScriptReader& readScript, PlayScript& script) {
  Words words(line);
  words.next();
  const auto name = words.next();
  // The rest of the line rather than one word, so a section's name may contain spaces.
  const std::string_view section = words.rest();
  std::string error;
  if (!name || !isPlainScriptName(*name)) {
    error = "include a plain file name ending in .play";
  } else if (!source.empty()) {
    error = "an included script cannot include another";
  } else if (!readScript) {
    error = "no script can be included here";
  }
  // The part found below is a view into this string, which therefore has to live until parseLines
  // has finished with it.
  const std::optional<std::string> text =
      error.empty() ? readScript(std::string(*name)) : std::nullopt;
  if (error.empty() && !text) error = "cannot read " + std::string(*name);
  const std::optional<Section> part = text ? findSection(*text, section, error) : std::nullopt;
  if (part) {
    PlayScript included;
    parseLines(part->text, part->linesBefore, std::string(*name), readScript, included);
    // Commands are kept even if other lines of the included script failed. They carry the included
    // script's name as source and their line numbers within it.
    for (PlayCommand& command : included.commands) script.commands.push_back(std::move(command));
    for (const PlayScriptError& inner : included.errors) {
      script.errors.push_back({number, std::string(*name) + " line " + std::to_string(inner.line) +
                                           ": " + inner.message});
    }
    return;
  }
  // The script was read but the section was not found, so the message needs the script's name in
  // front.
  if (text) error = std::string(*name) + ": " + error;
  script.errors.push_back({number, std::move(error)});
}

// Appends to script and leaves what is there alone. number is the count of lines before text: 0
// for a whole script, or a section's linesBefore.
void parseLines(std::string_view text, int number, const std::string& source,
                const PlayScriptReader& readScript, PlayScript& script) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Only a line that starts with "#" is a comment. After a command the sign is an ordinary word,
    // so "up # done" is an error, and after "bridge" it becomes part of the message.
    if (line.empty() || line.front() == '#') continue;
    if (Words(line).next() == "include") {
      include(line, number, source, readScript, script);
      continue;
    }
    std::string error;
    if (auto command = LineParser(line, number).parse(error)) {
      command->source = source;
      script.commands.push_back(std::move(*command));
    } else {
      script.errors.push_back({number, std::move(error)});
    }
  }
}

}  // namespace

// The empty source marks this text as the top level, where include is allowed. Callers need to
// look at errors as well as commands, since both can be filled at once.
PlayScript parsePlayScript(std::string_view text, const PlayScriptReader& readScript) {
  PlayScript script;
  parseLines(text, 0, "", readScript, script);
  return script;
}
