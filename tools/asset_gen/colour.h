// Recipe colours: "#rgb", "#rrggbb", "#rrggbbaa", a few names, "transparent", and the family
// colour "hue" (or "hue:LIGHTNESS", lightness 0..1) whose hue turns with the family number.
#pragma once

#include <string>

namespace asset_gen {

struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

// `familyHue` is in degrees; throws RecipeError for an unknown colour.
Colour parseColour(const std::string& text, double familyHue);

// The hue of member `index` of a family of `count`: spread evenly around the colour wheel.
double familyHue(int index, int count);

}  // namespace asset_gen
