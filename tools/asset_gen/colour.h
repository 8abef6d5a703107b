// Recipe colours: "#rgb", "#rrggbb", "#rrggbbaa", a few names, "transparent", the family
// colour "hue" (or "hue:LIGHTNESS", lightness 0..1) whose hue turns with the family number, and
// the colours of a recipe's palettes: "NAME" (in a family, the member's own colour, taken in
// turn), "NAME.K" (the K-th colour, from 1), either with ":LIGHTNESS" for a lighter or darker
// shade of the same colour.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace asset_gen {

struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

using Palettes = std::map<std::string, std::vector<Colour>>;

// What a colour word may refer to: the family member being built and the recipe's palettes.
struct ColourContext {
  double familyHue = 0;  // degrees
  int familyIndex = 0;
  const Palettes* palettes = nullptr;
};

// Throws RecipeError for an unknown colour.
Colour parseColour(const std::string& text, const ColourContext& context);
// True for the built-in words ("hue", "white", "transparent", ...).
bool isColourWord(const std::string& word);

inline Colour parseColour(const std::string& text, double familyHue) {
  return parseColour(text, ColourContext{familyHue, 0, nullptr});
}

// The hue of member `index` of a family of `count`: spread evenly around the colour wheel.
double familyHue(int index, int count);

}  // namespace asset_gen
