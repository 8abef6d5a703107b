// Pictures: the parsed form of a "picture" recipe block (size, background, shapes in drawing
// order) and the painter that turns it into PNG bytes with cairo.
//
// Coordinates are pixels with the origin at the top left, angles in degrees clockwise from
// three o'clock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/asset_gen/colour.h"
#include "tools/asset_gen/recipe_reader.h"

namespace asset_gen {

enum class ShapeKind { Rect, Circle, Ellipse, Polygon, Star, Heart, Line, Arc, Glow, Text, Emoji };

struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  std::vector<double> numbers;  // positional arguments, as listed in docs/assets.md
  std::string label;            // text and emoji
  std::optional<Colour> shade;  // soft shading: the fill fades to this colour towards the bottom
  std::optional<Colour> fill;
  std::optional<Colour> stroke;
  double strokeWidth = 2;
  double radius = 0;     // rect corner radius
  double fontSize = 16;  // text only
  bool bold = false;     // text only
};

struct PictureDesign {
  int width = 0;
  int height = 0;
  Colour background{0, 0, 0, 0};
  std::vector<Shape> shapes;
};

// Throws RecipeError naming `fileName` and the line at fault.
PictureDesign parsePicture(const RecipeInstance& instance, const std::string& fileName);

// Encodes the picture as PNG (nothing when cairo fails or the emoji font is missing); identical
// specs give identical bytes.
std::optional<std::string> paintPicture(const PictureDesign& picture);

// Frees the font caches cairo and fontconfig keep, so a leak checker sees a clean exit. Call
// once at the end, after every painting thread has finished.
void releaseFontCaches();

}  // namespace asset_gen
