#include "hosts/desktop/command_line.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

namespace {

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

std::optional<double> phoneSeconds(std::string_view text) {
  return parsed<double>(text, 0, kMaxPhoneSeconds);
}

struct Option {
  const char* name;
  const char* valueNames;  // "" for a flag
  int valueCount;
  // Stores the values; false when one does not read.
  std::function<bool(CommandLine&, const char* const* values)> apply;
};

const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {"--headless", "", 0, [](CommandLine& c, auto) { return c.headless = true; }},
      {"--print-settings", "", 0, [](CommandLine& c, auto) { return c.printSettings = true; }},
      {"--demo", "", 0, [](CommandLine& c, auto) { return c.demo = true; }},
      {"--script", " FILE", 1, [](CommandLine& c, auto v) { return (c.script = v[0], true); }},
      {"--shots", " DIR", 1, [](CommandLine& c, auto v) { return (c.shotsDir = v[0], true); }},
      {"--frame-times", " FILE", 1,
       [](CommandLine& c, auto v) { return (c.frameTimesPath = v[0], true); }},
      {"--data-dir", " DIR", 1, [](CommandLine& c, auto v) { return (c.dataDir = v[0], true); }},
      {"--assets", " DIR", 1, [](CommandLine& c, auto v) { return (c.assetsDir = v[0], true); }},
      {"--seed", " N", 1,
       [](CommandLine& c, auto v) {
         const auto seed = parsed<unsigned>(v[0], 0, std::numeric_limits<unsigned>::max());
         if (seed) c.seed = *seed;
         return seed.has_value();
       }},
      {"--station", " N", 1,
       [](CommandLine& c, auto v) {
         c.station = parsed<int>(v[0], 1, 10);
         return c.station.has_value();
       }},
      {"--frames", " N", 1,
       [](CommandLine& c, auto v) {
         c.frames = parsed<uint64_t>(v[0], 1, std::numeric_limits<uint64_t>::max());
         return c.frames.has_value();
       }},
      {"--banner-delay", " SECONDS", 1,
       [](CommandLine& c, auto v) {
         const auto seconds = phoneSeconds(v[0]);
         if (seconds) c.phone.bannerReplySeconds = *seconds;
         return seconds.has_value();
       }},
      {"--banner-height", " PIXELS", 1,
       [](CommandLine& c, auto v) {
         const auto pixels = parsed<int>(v[0], 0, kMaxBannerPixels);
         if (pixels) c.phone.bannerHeightPixels = *pixels;
         return pixels.has_value();
       }},
      {"--interstitial-close", " SECONDS|never", 1,
       [](CommandLine& c, auto v) {
         if (std::string_view(v[0]) == "never") {
           c.phone.interstitialCloseSeconds.reset();
           return true;
         }
         c.phone.interstitialCloseSeconds = phoneSeconds(v[0]);
         return c.phone.interstitialCloseSeconds.has_value();
       }},
  };
  return table;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const Option* option = nullptr;
    for (const Option& candidate : options()) {
      if (argument == candidate.name) option = &candidate;
    }
    if (!option) {
      line.errors.push_back("unknown option " + std::string(argument));
      continue;
    }
    if (i + option->valueCount >= argc) {
      line.errors.push_back(std::string(option->name) + " needs" + option->valueNames);
      break;
    }
    if (!option->apply(line, argv + i + 1)) {
      line.errors.push_back(std::string("bad value for ") + option->name);
    }
    i += option->valueCount;
  }
  return line;
}

std::string commandLineUsage() {
  std::string usage = "usage: mirabloom";
  for (const Option& option : options()) {
    usage += std::string(" [") + option.name + option.valueNames + "]";
  }
  return usage;
}
