/*
 * Evaluates the arithmetic in recipe values by recursive descent. expression handles sums, term
 * products and factor signs, brackets and plain numbers, all moving one shared position through
 * the text. Any fault throws a RecipeError that quotes the whole text.
 */
#include "tools/asset_gen/numbers.h"

#include <cctype>
#include <cstdlib>

#include "tools/asset_gen/recipe_error.h"

namespace asset_gen {
namespace {

// Recursive descent over expression := term (('+'|'-') term)*, term := factor (('*'|'/') factor)*.
class ExpressionParser {
 public:
  explicit ExpressionParser(const std::string& text) : text_(text) {}

  double parse() {
    double value = expression();
    // Everything must be consumed, so "20px" fails. Spaces are not skipped, so "1 + 2" fails too.
    if (pos_ != text_.size()) fail();
    return value;
  }

 private:
  double expression() {
    double value = term();
    while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      char op = text_[pos_++];
      double rhs = term();
      // Folding into value as it goes makes the operators group from the left: "10-4-3" is 3.
      // Since term reads the products first, "20+3*8" is 44.
      value = op == '+' ? value + rhs : value - rhs;
    }
    return value;
  }

  double term() {
    double value = factor();
    while (pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
      char op = text_[pos_++];
      double rhs = factor();
      if (op == '/' && rhs == 0) fail();
      value = op == '*' ? value * rhs : value / rhs;
    }
    return value;
  }

  double factor() {
    if (pos_ >= text_.size()) fail();
    if (text_[pos_] == '-') {
      ++pos_;
      // Recursing allows repeated signs, so "2--3" is 5.
      return -factor();
    }
    if (text_[pos_] == '(') {
      ++pos_;
      double value = expression();
      if (pos_ >= text_.size() || text_[pos_] != ')') fail();
      ++pos_;
      return value;
    }
    const char* start = text_.c_str() + pos_;
    char* end = nullptr;
    double value = std::strtod(start, &end);
    // strtod also accepts "inf", "nan" and hex; recipes only use plain decimals.
    if (end == start || !(std::isdigit(static_cast<unsigned char>(*start)) || *start == '.')) {
      fail();
    }
    pos_ += static_cast<size_t>(end - start);
    return value;
  }

  [[noreturn]] void fail() const { throw RecipeError("not a number: \"" + text_ + "\""); }

  // Refers to the caller's string, which must outlive the parser.
  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

double evaluateNumber(const std::string& text) {
  return ExpressionParser(text).parse();
}

// Looks at the first character only: "-abc" passes here yet fails in evaluateNumber, and a leading
// "+" is not accepted.
bool looksNumeric(const std::string& text) {
  if (text.empty()) return false;
  char c = text[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '(';
}

}  // namespace asset_gen
