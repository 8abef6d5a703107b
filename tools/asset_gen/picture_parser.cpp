/*
 * Turns one recipe instance into a PictureDesign, checking it on the way. parsePicture reads the
 * size from the header, then takes each body line as the background or as a shape, keeping shapes
 * in file order because that is the drawing order. A shape line is read from left to right: kind,
 * label for text and emoji, numbers, then options. The count of numbers is checked against a
 * table, and the painter relies on that check when it indexes them. Helpers throw errors without a
 * position, which atLine adds.
 */
#include <map>

#include "tools/asset_gen/numbers.h"
#include "tools/asset_gen/picture.h"
#include "tools/asset_gen/recipe_error.h"

namespace asset_gen {
namespace {

// At four bytes a pixel, the largest picture takes 256 MiB while it is painted.
constexpr int kMaxPictureSide = 8192;

struct ShapeForm {
  ShapeKind kind;
  // The exact count, unless pairsOfNumbers makes it a lower limit.
  size_t minNumbers;
  bool pairsOfNumbers;  // a list of x y points of any length from minNumbers
  bool strokedByDefault;
};

const std::map<std::string, ShapeForm>& shapeForms() {
  static const std::map<std::string, ShapeForm> forms = {
      {"rect", {ShapeKind::Rect, 4, false, false}},
      {"circle", {ShapeKind::Circle, 3, false, false}},
      {"ellipse", {ShapeKind::Ellipse, 4, false, false}},
      {"polygon", {ShapeKind::Polygon, 6, true, false}},
      {"star", {ShapeKind::Star, 5, false, false}},
      {"heart", {ShapeKind::Heart, 3, false, false}},
      {"line", {ShapeKind::Line, 4, true, true}},
      {"arc", {ShapeKind::Arc, 5, false, true}},
      {"glow", {ShapeKind::Glow, 3, false, false}},
      {"text", {ShapeKind::Text, 2, false, false}},
      {"emoji", {ShapeKind::Emoji, 3, false, false}},
  };
  return forms;
}

bool isOption(const std::string& token) {
  return token == "fill" || token == "stroke" || token == "width" || token == "radius" ||
         token == "size" || token == "bold" || token == "shade";
}

// Reads the option at `at` and moves `at` past it: one token for bold, two for the others. The
// caller has already tested the key with isOption, so the last branch can only be size.
void applyOption(Shape& shape, const std::vector<std::string>& tokens, size_t& at,
                 const ColourContext& colours) {
  const std::string& key = tokens[at++];
  if (key == "bold") {
    shape.bold = true;
    return;
  }
  if (at >= tokens.size()) throw RecipeError("\"" + key + "\" needs a value");
  const std::string& value = tokens[at++];
  if (key == "fill") {
    shape.fill = parseColour(value, colours);
  } else if (key == "shade") {
    shape.shade = parseColour(value, colours);
  } else if (key == "stroke") {
    shape.stroke = parseColour(value, colours);
  } else if (key == "width") {
    shape.strokeWidth = evaluateNumber(value);
  } else if (key == "radius") {
    shape.radius = evaluateNumber(value);
  } else {
    shape.fontSize = evaluateNumber(value);
  }
}

Shape parseShape(const std::vector<std::string>& tokens, const ColourContext& colours) {
  auto form = shapeForms().find(tokens[0]);
  if (form == shapeForms().end()) throw RecipeError("unknown shape \"" + tokens[0] + "\"");
  Shape shape;
  shape.kind = form->second.kind;
  size_t at = 1;
  // The label is taken before the numbers because the tokenizer drops quotes, and a label such as
  // "7" would otherwise be read as a coordinate.
  if (shape.kind == ShapeKind::Text || shape.kind == ShapeKind::Emoji) {
    if (at >= tokens.size() || tokens[at].empty())
      throw RecipeError(tokens[0] + " needs a \"label\"");
    shape.label = tokens[at++];
  }
  // The numbers end at the first token that doesn't look numeric, so a stray number after the
  // options is refused as unexpected.
  while (at < tokens.size() && looksNumeric(tokens[at]))
    shape.numbers.push_back(evaluateNumber(tokens[at++]));
  while (at < tokens.size()) {
    if (!isOption(tokens[at])) throw RecipeError("unexpected \"" + tokens[at] + "\"");
    applyOption(shape, tokens, at, colours);
  }
  const ShapeForm& rule = form->second;
  // A polygon passes with six or eight numbers but not seven; a circle needs exactly three.
  bool countOk = rule.pairsOfNumbers
                     ? shape.numbers.size() >= rule.minNumbers && shape.numbers.size() % 2 == 0
                     : shape.numbers.size() == rule.minNumbers;
  if (!countOk) {
    throw RecipeError(tokens[0] + " takes " + std::to_string(rule.minNumbers) +
                      (rule.pairsOfNumbers ? " or more numbers in x y pairs" : " numbers"));
  }
  // A shape with no colour at all would not show, so it gets a default one, as a stroke for lines
  // and arcs and as a fill for the rest. Naming either colour turns this off, so a rect with only
  // a stroke stays hollow.
  if (!shape.fill && !shape.stroke) {
    if (rule.strokedByDefault) {
      shape.stroke = Colour{};
    } else {
      shape.fill = Colour{};
    }
  }
  return shape;
}

void parseSize(PictureDesign& picture, const RecipeLine& header) {
  if (header.tokens.size() != 2) throw RecipeError("picture needs PATH WIDTH HEIGHT");
  // Fractions are dropped before the range test, so a width of 0.9 becomes 0 and is refused.
  picture.width = static_cast<int>(evaluateNumber(header.tokens[0]));
  picture.height = static_cast<int>(evaluateNumber(header.tokens[1]));
  if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
      picture.height > kMaxPictureSide) {
    throw RecipeError("picture size must be 1.." + std::to_string(kMaxPictureSide));
  }
}

}  // namespace

PictureDesign parsePicture(const RecipeInstance& instance, const std::string& fileName) {
  PictureDesign picture;
  // The context borrows the palettes, which the instance keeps alive during parsing.
  ColourContext colours{familyHue(instance.familyIndex, instance.familyCount), instance.familyIndex,
                        instance.palettes.get()};
  atLine(fileName, instance.header.number, [&] { parseSize(picture, instance.header); });
  for (const RecipeLine& line : instance.body) {
    atLine(fileName, line.number, [&] {
      if (line.tokens[0] != "background") {
        picture.shapes.push_back(parseShape(line.tokens, colours));
      } else if (line.tokens.size() == 2) {
        // A later background line replaces an earlier one. Its place among the shapes doesn't
        // matter, since the painter applies it first.
        picture.background = parseColour(line.tokens[1], colours);
      } else {
        throw RecipeError("background takes one colour");
      }
    });
  }
  return picture;
}

}  // namespace asset_gen
