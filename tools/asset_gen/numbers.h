// Numeric recipe values: a number or a small arithmetic expression such as "20+{n}*8"
// (after family substitution), with + - * / and parentheses.
#pragma once

#include <string>

namespace asset_gen {

// Evaluates `text`; throws RecipeError when it is not a well-formed expression.
double evaluateNumber(const std::string& text);

// True when `text` looks like the start of a number or expression (digit, sign, dot, bracket).
bool looksNumeric(const std::string& text);

}  // namespace asset_gen
