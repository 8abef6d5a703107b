/*
 * Turns the program's arguments into a CommandLine, working from one table of options.
 * parseCommandLine looks each argument up there and runs its apply function, which stores the
 * value and says whether it reads; the help text and the spelling suggestions come from the same
 * rows, so they stay in step. Mistakes are gathered in errors while parsing goes on, and a field
 * may already hold a refused value, so errors must be looked at before the fields are used.
 * Options marked replayed are also kept as text for replayOptions.
 */
#include "hosts/desktop/command_line.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

#include "hosts/common/first_screen.h"
#include "hosts/common/nearest_name.h"
#include "promo/promotion_server.h"

namespace {

// Reads a number only when it is the entire text and lies within least and most, both included.
// "12x", "" and " 5" give nothing; so does "-1" for an unsigned type, as from_chars takes a minus
// sign only for signed ones.
template <class Number>
std::optional<Number> parsed(std::string_view text, Number least, Number most) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The range test is written so that it also turns down "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= least && value <= most)) {
    return std::nullopt;
  }
  return value;
}

// Longest simulated phone delay: an hour, as the longest play-script wait.
constexpr double kMaxPhoneSeconds = 3600;
// Taller than any phone's screen.
constexpr int kMaxBannerPixels = 10000;
constexpr int kStations = 10;

std::optional<double> phoneSeconds(std::string_view text) {
  return parsed<double>(text, 0, kMaxPhoneSeconds);
}

// One row per option. `values` (what it takes, its default) is shown in the help and after a bad
// value, so it must say what `apply` accepts.
struct Option {
  // The rows below name these fields, and designated initialisers must follow the order of
  // declaration, so moving a field means moving it in the rows.
  const char* name;
  const char* value = "";  // the value's name in the help; "" for a flag
  const char* help;        // what the option does
  const char* values = "";
  // A recording's replay needs it to play the same game (its "# run with:" line).
  bool replayed = false;
  // Stores the value (null for a flag); false when it does not read.
  std::function<bool(CommandLine&, const char* value)> apply;
};

// Built once, on the first call, and constant from then on, so the pointers findOption returns
// stay good while options are parsed and printed. The order of the rows is the order of the help,
// and between two equally near names nearestName takes the earlier row.
const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {.name = "--help",
       .help = "print this help and quit (also -h)",
       .apply = [](CommandLine& c, auto) { return c.help = true; }},
      {.name = "--headless",
       .help = "play on the virtual clock, without a window (docs/play-scripts.md)",
       .apply = [](CommandLine& c, auto) { return c.headless = true; }},
      {.name = "--script",
       .value = "FILE",
       .help = "the play script to play: headless, or in the window in real time, then the game",
       .values = "headless default: a built-in minute of play",
       .apply = [](CommandLine& c, auto v) { return (c.script = v, true); }},
      {.name = "--record",
       .value = "FILE",
       .help = "the window writes what is played to FILE as a play script (F12: a screenshot)",
       .values = "default: no recording",
       .apply = [](CommandLine& c, auto v) { return (c.recordPath = v, true); }},
      {.name = "--shots",
       .value = "DIR",
       .help = "where screenshots go: a script's shots, the window's F12",
       .values = "default: ./shots",
       .apply = [](CommandLine& c, auto v) { return (c.shotsDir = v, true); }},
      {.name = "--frame-times",
       .value = "FILE",
       .help = "a headless run writes every frame's wall and CPU time and scene to FILE",
       .values = "default: none",
       .apply = [](CommandLine& c, auto v) { return (c.frameTimesPath = v, true); }},
      {.name = "--draw-every-frame",
       .help = "a headless run draws every frame, as a phone does, not only those it looks at",
       .apply = [](CommandLine& c, auto) { return c.drawEveryFrame = true; }},
      {.name = "--seed",
       .value = "N",
       .help = "seed of the random choices, in the window or headless",
       .values = "0 to 4294967295, default 1",
       .apply =
           [](CommandLine& c, auto v) {
             const auto seed = parsed<unsigned>(v, 0, std::numeric_limits<unsigned>::max());
             // A bad value leaves the default seed in place; the false returned is what gets it
             // reported.
             if (seed) c.seed = *seed;
             return seed.has_value();
           }},
      {.name = "--data-dir",
       .value = "DIR",
       .help = "the writable directory with settings.sqlite",
       .values = "default: ~/.local/share/mirabloom; headless: a fresh temporary one",
       .apply = [](CommandLine& c, auto v) { return (c.dataDir = v, true); }},
      {.name = "--assets",
       .value = "DIR",
       .help = "the asset pack",
       .values = "default: the pack built beside the executable, build/assets",
       .apply = [](CommandLine& c, auto v) { return (c.assetsDir = v, true); }},
      {.name = "--station",
       .value = "N",
       .help = "open station N right after launching",
       .values = "1 to 10",
       .replayed = true,
       .apply =
           [](CommandLine& c, auto v) {
             c.station = parsed<int>(v, 1, kStations);
             return c.station.has_value();
           }},
      {.name = "--screen",
       .value = "NAME",
       .help = "open a screen right after launching (snapshot: over a stand-in photo)",
       .values = "snapshot",
       .apply =
           [](CommandLine& c, auto v) {
             const auto& names = firstScreenNames();
             // Stored before it is checked, so an unknown name stays in screen next to its error.
             c.screen = v;
             return std::find(names.begin(), names.end(), c.screen) != names.end();
           }},
      {.name = "--invariants",
       .help = "a headless run also checks the play invariants every frame (docs/monkey.md)",
       .apply = [](CommandLine& c, auto) { return c.invariants = true; }},
      {.name = "--frames",
       .value = "N",
       .help = "the window quits after N frames, 30 a second",
       .values = "1 or more, default: no limit",
       .apply =
           [](CommandLine& c, auto v) {
             c.frames = parsed<uint64_t>(v, 1, std::numeric_limits<uint64_t>::max());
             return c.frames.has_value();
           }},
      {.name = "--renderer",
       .value = "NAME",
       .help = "what the window (or a headless run) draws with: SDL's renderer, or OpenGL ES 2 as "
               "on Android (headless: in an EGL context without a display)",
       .values = "software or gles, default: software",
       .apply =
           [](CommandLine& c, auto v) {
             const auto renderer = windowRendererNamed(v);
             if (renderer) c.renderer = *renderer;
             return renderer.has_value();
           }},
      {.name = "--print-settings",
       .help = "print every stored setting of the data directory and quit",
       .apply = [](CommandLine& c, auto) { return c.printSettings = true; }},
      {.name = "--demo",
       .help = "run the engine's demonstration instead of the game",
       .replayed = true,
       .apply = [](CommandLine& c, auto) { return c.demo = true; }},
      {.name = "--promo-server",
       .value = "URL",
       .help = "the promotion server (docs/promotion-server.md)",
       .values = "http:// or https:// host[:port], nothing after it; default: none, no requests",
       .replayed = true,
       .apply =
           [](CommandLine& c, auto v) {
             c.promotionServer = v;
             return isPromotionServerAddress(c.promotionServer);
           }},
      {.name = "--banner-delay",
       .value = "SECONDS",
       .help = "simulated phone: seconds from a banner request to its height report",
       .values = "0 to 3600, default 1",
       .replayed = true,
       .apply =
           [](CommandLine& c, auto v) {
             const auto seconds = phoneSeconds(v);
             if (seconds) c.phone.bannerReplySeconds = *seconds;
             return seconds.has_value();
           }},
      {.name = "--banner-height",
       .value = "PIXELS",
       .help = "simulated phone: the banner's height in window pixels",
       .values = "0 to 10000, default 64",
       .replayed = true,
       .apply =
           [](CommandLine& c, auto v) {
             const auto pixels = parsed<int>(v, 0, kMaxBannerPixels);
             if (pixels) c.phone.bannerHeightPixels = *pixels;
             return pixels.has_value();
           }},
      {.name = "--interstitial-close",
       .value = "SECONDS|never",
       .help = "simulated phone: a shown interstitial closes itself after SECONDS",
       .values = "0 to 3600 or never; default never: only its close box closes it",
       .replayed = true,
       .apply =
           [](CommandLine& c, auto v) {
             if (std::string_view(v) == "never") {
               c.phone.interstitialCloseSeconds.reset();
               return true;
             }
             // Zero and never differ: 0 fills the optional and SimulatedPhone starts a timer
             // already due, while an empty one starts none.
             c.phone.interstitialCloseSeconds = phoneSeconds(v);
             return c.phone.interstitialCloseSeconds.has_value();
           }},
  };
  return table;
}

bool takesValue(const Option& option) {
  return *option.value != '\0';
}

const Option* findOption(std::string_view argument) {
  if (argument == "-h") argument = "--help";
  for (const Option& option : options()) {
    // Names must match whole. "--seed=5" is not split at the sign: it is unknown, and two edits
    // from "--seed", which is then suggested.
    if (argument == option.name) return &option;
  }
  return nullptr;
}

std::vector<std::string_view> optionNames() {
  std::vector<std::string_view> names;
  for (const Option& option : options()) names.emplace_back(option.name);
  return names;
}

// What is wrong with an argument no option answers to, with the option it was probably meant to
// be. A bare word is a value without its option, or an option without its dashes.
std::string unknownArgument(std::string_view argument) {
  std::vector<std::string_view> names = optionNames();
  if (argument.starts_with("-"))
    return "unknown option " + std::string(argument) + didYouMean(argument, names);
  // Relies on each name in the table starting with two dashes. Without them a bare "seed" matches
  // and --seed is suggested; with them it would be two edits away, past the one allowed for a word
  // of four letters.
  for (std::string_view& name : names) name.remove_prefix(2);
  const auto nearest = nearestName(argument, names);
  return "unexpected argument \"" + std::string(argument) + "\"" +
         (nearest ? " (did you mean --" + *nearest + "?)"
                  : std::string(" (options start with --)"));
}

// A mistyped option that was meant to take a value ("--sation 6"): its value is not a further
// error of its own.
bool meantToTakeAValue(std::string_view argument) {
  // A bare word is left out, being taken for a value or a name without dashes itself. "--sation"
  // is one edit from "--station", which takes a value, so the 6 after it may be skipped.
  const auto nearest =
      argument.starts_with("-") ? nearestName(argument, optionNames()) : std::nullopt;
  const Option* meant = nearest ? findOption(*nearest) : nullptr;
  return meant && takesValue(*meant);
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // Starts past the program's name. Arguments are handled left to right, so of an option given
  // twice with good values the later one stays.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const Option* option = findOption(argument);
    if (!option) {
      line.errors.push_back(unknownArgument(argument));
      // Only a following argument without a leading dash is passed over, so in "--sation --demo"
      // the demo option is still read.
      if (meantToTakeAValue(argument) && i + 1 < argc && argv[i + 1][0] != '-') ++i;
      continue;
    }
    if (!takesValue(*option)) {
      // A flag's function ignores the null and just sets its field to true, so its result needs no
      // test.
      option->apply(line, nullptr);
      if (option->replayed) line.replayed.emplace_back(option->name);
      continue;
    }
    if (i + 1 >= argc) {
      line.errors.push_back(std::string(option->name) + " needs " + option->value);
      break;
    }
    // Whatever comes next is the value, dash or not: "--seed -1" is reported as a bad value for
    // --seed, not as an unknown option.
    const char* value = argv[++i];
    if (!option->apply(line, value)) {
      line.errors.push_back(std::string("bad value for ") + option->name + ": \"" + value + "\" (" +
                            option->values + ")");
    } else if (option->replayed) {
      // Only accepted values are kept, in the order given, so a repeated option replays to the
      // same last value.
      line.replayed.push_back(std::string(option->name) + " " + value);
    }
  }
  return line;
}

std::string replayOptions(const CommandLine& line) {
  // The seed is written even when it was not given, so a replay does not rest on the default. Its
  // row is not marked replayed, which would add it a second time. A run with seed 7 at station 3
  // gives "--seed 7 --station 3".
  std::string options = "--seed " + std::to_string(line.seed);
  for (const std::string& option : line.replayed) options += " " + option;
  return options;
}

std::string commandLineUsage() {
  return "usage: mirabloom [OPTION]... (mirabloom --help describes every option)";
}

std::string commandLineHelp() {
  std::size_t width = 0;
  for (const Option& option : options()) {
    // The column fits the longest name and value: "--interstitial-close SECONDS|never" makes 20 +
    // 1 + 13 = 34 characters.
    width = std::max(width, std::string(option.name).size() + 1 + std::string(option.value).size());
  }
  std::string help =
      "usage: mirabloom [OPTION]...\n"
      "Plays Mirabloom in a window, or headless with --headless.\n";
  for (const Option& option : options()) {
    std::string name = std::string(option.name) + (takesValue(option) ? " " : "") + option.value;
    // Pads with spaces so the descriptions line up. resize would cut a longer text, so width has
    // to be measured from the same parts as name.
    name.resize(width, ' ');
    help += "  " + name + "  " + option.help;
    if (*option.values) help += std::string(" (") + option.values + ")";
    help += "\n";
  }
  return help;
}
