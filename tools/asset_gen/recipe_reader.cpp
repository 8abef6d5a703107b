/*
 * Reads a recipe in two passes. readRecipe first goes through the text line by line, gathering
 * blocks and giving each the palettes declared above it; expandBlock then turns each block into
 * one instance, or one per family number, with {n} replaced. Helpers throw errors without a
 * position, and readRecipe adds the file name and its running line number. A single fault fails
 * the whole text, so callers never get a partial list.
 */
#include "tools/asset_gen/recipe_reader.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "tools/asset_gen/numbers.h"
#include "tools/asset_gen/recipe_error.h"

namespace asset_gen {
namespace {

constexpr const char* kFamilyPlaceholder = "{n}";
constexpr int kMaxFamilySize = 100000;

constexpr const char* kPaletteKeyword = "palette";

struct RecipeBlock {
  RecipeLine header;  // tokens[0] is the keyword, tokens[1] the output path
  std::vector<RecipeLine> body;
  // A snapshot shared by the block's instances; later palette lines go into a new map and leave
  // this one alone.
  std::shared_ptr<const Palettes> palettes;
};

// "palette NAME COLOUR..." with literal colours; the name may not hide a colour word.
void addPalette(const RecipeLine& line, Palettes& palettes) {
  if (line.tokens.size() < 3) throw RecipeError("palette needs NAME and one or more colours");
  const std::string& name = line.tokens[1];
  // all_of is true for an empty range, so an empty name, which a pair of quotes can produce, needs
  // its own test.
  bool plainWord = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) || c == '_';
  });
  if (!plainWord || isColourWord(name)) {
    throw RecipeError("palette name \"" + name +
                      "\" must be lower-case letters and not a colour word");
  }
  std::vector<Colour> colours;
  for (size_t i = 2; i < line.tokens.size(); ++i) colours.push_back(parseColour(line.tokens[i], 0));
  // The map changes only after all the colours have parsed. Reusing a name replaces the earlier
  // list for the blocks that follow.
  palettes[name] = std::move(colours);
}

// The search resumes after the inserted text, so a replacement containing `from` is not expanded
// again. `from` must not be empty, or the loop would never end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

RecipeLine substitute(const RecipeLine& line, const std::string& number) {
  // Copies keep the original line number, so a fault in any family member points at the line in
  // the recipe.
  RecipeLine out{line.number, {}};
  for (const std::string& token : line.tokens) {
    out.tokens.push_back(replaceAll(token, kFamilyPlaceholder, number));
  }
  return out;
}

// A family is declared by a trailing "n=FIRST..LAST" token on the header line.
bool takeFamilyRange(RecipeLine& header, int& first, int& last) {
  // With position 0, rfind can match only at the start, which makes this a prefix test.
  if (header.tokens.empty() || header.tokens.back().rfind("n=", 0) != 0) return false;
  std::string range = header.tokens.back().substr(2);
  size_t dots = range.find("..");
  if (dots == std::string::npos) throw RecipeError("family range must read n=FIRST..LAST");
  first = static_cast<int>(evaluateNumber(range.substr(0, dots)));
  last = static_cast<int>(evaluateNumber(range.substr(dots + 2)));
  // The limit counts members: 1..100000 is accepted, while 0..100000 has one too many.
  if (last < first || last - first >= kMaxFamilySize) {
    throw RecipeError("family range " + range + " is empty or too large");
  }
  // With the range gone, the header holds only the block's own arguments, as parsers that count
  // them expect.
  header.tokens.pop_back();
  return true;
}

void expandBlock(const RecipeBlock& block, std::vector<RecipeInstance>& out) {
  // Works on a copy, because takeFamilyRange removes a token from it.
  RecipeLine header = block.header;
  if (header.tokens.size() < 2) throw RecipeError("\"" + header.tokens[0] + "\" needs a path");
  int first = 0;
  int last = 0;
  bool family = takeFamilyRange(header, first, last);
  bool hasPlaceholder = header.tokens[1].find(kFamilyPlaceholder) != std::string::npos;
  // A range without {n} would give every member the same output path, and {n} without a range has
  // no numbers to take.
  if (family != hasPlaceholder) {
    throw RecipeError("a family needs both {n} in its path and n=FIRST..LAST at the end");
  }
  // A single asset leaves both bounds at 0, so the loop runs once, and any {n} in its body becomes
  // 0.
  for (int n = first; n <= last; ++n) {
    std::string number = std::to_string(n);
    RecipeLine line = substitute(header, number);
    RecipeInstance instance;
    instance.keyword = line.tokens[0];
    instance.outputPath = line.tokens[1];
    instance.header = RecipeLine{line.number, {line.tokens.begin() + 2, line.tokens.end()}};
    for (const RecipeLine& bodyLine : block.body)
      instance.body.push_back(substitute(bodyLine, number));
    // The index counts from the start of the range: n=5..8 gives indexes 0 to 3 and a count of 4.
    instance.familyIndex = n - first;
    instance.familyCount = last - first + 1;
    instance.palettes = block.palettes;
    out.push_back(std::move(instance));
  }
}

}  // namespace

// A quote opens a token only at its start; inside a word it is an ordinary character. There is no
// escape for a quote within quotes, and an empty pair yields an empty token. The closing quote
// ends the token even without a space after it, so "a"b gives a and b.
std::vector<std::string> tokenizeLine(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) throw RecipeError("unterminated quote");
      token = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        token += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::vector<RecipeInstance> readRecipe(const std::string& text, const std::string& fileName,
                                       const std::string& keyword) {
  std::vector<RecipeBlock> blocks;
  auto palettes = std::make_shared<Palettes>();
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  try {
    while (std::getline(lines, raw)) {
      // Counted before blank lines and comments are skipped, so the numbers match the file.
      ++number;
      size_t start = raw.find_first_not_of(" \t\r");
      if (start == std::string::npos || raw[start] == '#') continue;
      RecipeLine line{number, tokenizeLine(raw)};
      if (line.tokens[0] == kPaletteKeyword) {
        // Blocks already read share the current map, so the new palette goes into a copy and
        // reaches only later blocks.
        Palettes more = *palettes;
        addPalette(line, more);
        palettes = std::make_shared<Palettes>(std::move(more));
      } else if (line.tokens[0] == keyword) {
        blocks.push_back(RecipeBlock{line, {}, palettes});
      } else if (blocks.empty()) {
        throw RecipeError("expected \"" + keyword + " PATH ...\" before \"" + line.tokens[0] +
                          "\"");
      } else {
        // Whatever isn't a palette or a header belongs to the latest block; its words are left for
        // the picture or sound parser to judge.
        blocks.back().body.push_back(std::move(line));
      }
    }
    std::vector<RecipeInstance> instances;
    for (const RecipeBlock& block : blocks) {
      // Faults found while expanding are reported at the block's header line.
      number = block.header.number;
      expandBlock(block, instances);
    }
    return instances;
  } catch (const RecipeError& error) {
    throw RecipeError(fileName + ":" + std::to_string(number) + ": " + error.what());
  }
}

}  // namespace asset_gen
