// Recipe reader: splits a recipe text into blocks ("picture ..." or "sound ..." header lines
// followed by body lines) and expands numbered families into one instance per number.
//
// Lines are whitespace-separated tokens; "double quotes" keep spaces inside one token; a line
// whose first non-blank character is '#' is a comment. A line "palette NAME COLOUR..." outside
// any block's body names a list of colours for the blocks that follow it in the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/asset_gen/colour.h"

namespace asset_gen {

struct RecipeLine {
  int number = 0;  // 1-based line in the recipe file
  std::vector<std::string> tokens;
};

// One asset to produce: its output path (relative to the recipe's folder) and its lines, with
// "{n}" already replaced by the family number.
struct RecipeInstance {
  std::string keyword;  // "picture" or "sound"
  RecipeLine header;    // tokens after the keyword and path, e.g. width and height
  std::vector<RecipeLine> body;
  std::string outputPath;
  int familyIndex = 0;  // 0-based position in the family; 0 for a single asset
  int familyCount = 1;
  std::shared_ptr<const Palettes> palettes;  // those declared above the block; never null
};

// Parses `text` (the contents of `fileName`, used in messages); throws RecipeError.
std::vector<RecipeInstance> readRecipe(const std::string& text, const std::string& fileName,
                                       const std::string& keyword);

// Splits one line into tokens; throws RecipeError on an unterminated quote.
std::vector<std::string> tokenizeLine(const std::string& line);

}  // namespace asset_gen
