/*
 * Turns the colour words of a recipe into red, green, blue and alpha values in 0..1. parseColour
 * tries the forms in a fixed order: hex digits, the family hue, the recipe's palettes, then the
 * built-in names. Shades are made by going through hue, saturation and lightness and back, so only
 * the lightness changes. Faulty words end in a RecipeError, and the only shared state is a
 * constant table of names.
 */
#include "tools/asset_gen/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "tools/asset_gen/numbers.h"
#include "tools/asset_gen/recipe_error.h"

namespace asset_gen {
namespace {

constexpr double kHueSaturation = 0.7;
constexpr double kHueLightness = 0.55;

const std::map<std::string, Colour>& namedColours() {
  static const std::map<std::string, Colour> names = {
      {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},
      {"red", {0.9, 0.15, 0.15, 1}}, {"green", {0.2, 0.7, 0.25, 1}},
      {"blue", {0.15, 0.4, 0.9, 1}}, {"yellow", {1, 0.85, 0.1, 1}},
      {"orange", {1, 0.55, 0.1, 1}}, {"purple", {0.6, 0.25, 0.8, 1}},
      {"pink", {1, 0.5, 0.7, 1}},    {"brown", {0.55, 0.35, 0.2, 1}},
      {"grey", {0.5, 0.5, 0.5, 1}},  {"transparent", {0, 0, 0, 0}},
  };
  return names;
}

// Gives one channel from its place t on the colour wheel, counted in turns. It climbs from p to q
// over the first sixth, holds q up to one half, falls back to p by two thirds and stays there. The
// floor step wraps values such as -1/3 to 2/3, so callers may pass a hue shifted either way.
double hueChannel(double p, double q, double t) {
  t -= std::floor(t);
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

Colour fromHsl(double hueDegrees, double saturation, double lightness) {
  double h = hueDegrees / 360;
  double q = lightness < 0.5 ? lightness * (1 + saturation)
                             : lightness + saturation - lightness * saturation;
  double p = 2 * lightness - q;
  return {hueChannel(p, q, h + 1.0 / 3), hueChannel(p, q, h), hueChannel(p, q, h - 1.0 / 3), 1};
}

Colour fromHex(const std::string& digits) {
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw RecipeError("bad colour #" + digits);
  }
  auto channel = [&](size_t at, size_t width) {
    unsigned long value = std::strtoul(digits.substr(at, width).c_str(), nullptr, 16);
    // A single digit stands for itself doubled, and 17 times the digit does that: "8" gives 136,
    // the same as "88".
    return width == 1 ? value * 17 / 255.0 : value / 255.0;
  };
  switch (digits.size()) {
    case 3:
      return {channel(0, 1), channel(1, 1), channel(2, 1), 1};
    case 6:
      return {channel(0, 2), channel(2, 2), channel(4, 2), 1};
    case 8:
      return {channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2)};
    default:
      throw RecipeError("bad colour #" + digits + " (use #rgb, #rrggbb or #rrggbbaa)");
  }
}

struct Hsl {
  double hue = 0;  // degrees
  double saturation = 0;
  double lightness = 0;
};

Hsl toHsl(const Colour& c) {
  double high = std::max({c.red, c.green, c.blue});
  double low = std::min({c.red, c.green, c.blue});
  Hsl hsl{0, 0, (high + low) / 2};
  double range = high - low;
  // Greys have no hue or saturation. Returning here also keeps the divisions below away from a
  // zero range.
  if (range <= 0) return hsl;
  hsl.saturation = range / (1 - std::fabs(2 * hsl.lightness - 1));
  if (high == c.red) {
    // Adding 6 before the remainder keeps the hue from going negative when blue exceeds green: red
    // 1, green 0, blue 0.5 gives 5.5, so 330 degrees.
    hsl.hue = 60 * std::fmod((c.green - c.blue) / range + 6, 6);
  } else if (high == c.green) {
    hsl.hue = 60 * ((c.blue - c.red) / range + 2);
  } else {
    hsl.hue = 60 * ((c.red - c.green) / range + 4);
  }
  return hsl;
}

double parseLightness(const std::string& text) {
  double lightness = evaluateNumber(text);
  if (lightness < 0 || lightness > 1) throw RecipeError("lightness must be 0..1");
  return lightness;
}

// "NAME", "NAME.K", with an optional ":LIGHTNESS"; nothing when NAME is no palette.
std::optional<Colour> paletteColour(const std::string& text, const ColourContext& context) {
  if (!context.palettes) return std::nullopt;
  std::string word = text.substr(0, text.find(':'));
  std::string name = word.substr(0, word.find('.'));
  auto palette = context.palettes->find(name);
  if (palette == context.palettes->end()) return std::nullopt;
  const std::vector<Colour>& colours = palette->second;
  // Without ".K" the family members take the colours in turn: index 4 in a palette of three gets
  // the second colour.
  size_t member = static_cast<size_t>(context.familyIndex) % colours.size();
  if (name.size() < word.size()) {
    double k = evaluateNumber(word.substr(name.size() + 1));
    if (k < 1 || k > static_cast<double>(colours.size()) || k != std::floor(k)) {
      throw RecipeError("palette " + name + " has colours 1.." + std::to_string(colours.size()));
    }
    // K counts from 1 and the vector from 0. In "sky.2:0.4" the word is "sky.2", the name "sky",
    // and member becomes 1.
    member = static_cast<size_t>(k) - 1;
  }
  Colour colour = colours[member];
  if (word.size() == text.size()) return colour;
  Hsl hsl = toHsl(colour);
  Colour shade = fromHsl(hsl.hue, hsl.saturation, parseLightness(text.substr(word.size() + 1)));
  // fromHsl returns an opaque colour, so the alpha of the palette entry is put back.
  shade.alpha = colour.alpha;
  return shade;
}

}  // namespace

Colour parseColour(const std::string& text, const ColourContext& context) {
  if (!text.empty() && text[0] == '#') return fromHex(text.substr(1));
  if (text == "hue") return fromHsl(context.familyHue, kHueSaturation, kHueLightness);
  if (text.rfind("hue:", 0) == 0) {
    return fromHsl(context.familyHue, kHueSaturation, parseLightness(text.substr(4)));
  }
  // Palettes come before the built-in names, so a recipe's palette called "red" hides the built-in
  // red. The built-in names match whole words only and take no lightness suffix.
  if (std::optional<Colour> colour = paletteColour(text, context)) return *colour;
  auto named = namedColours().find(text);
  if (named == namedColours().end()) throw RecipeError("unknown colour \"" + text + "\"");
  return named->second;
}

bool isColourWord(const std::string& word) {
  return word == "hue" || namedColours().count(word) > 0;
}

double familyHue(int index, int count) {
  // Member 1 of 4 gets 90 degrees and member 3 gets 270; the last never reaches 360, which would
  // repeat the first.
  return 360.0 * index / count;
}

}  // namespace asset_gen
