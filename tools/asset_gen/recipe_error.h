// Recipe errors: a fault in an asset recipe, reported as "file:line: message" and failing the
// build.
#pragma once

#include <stdexcept>
#include <string>

namespace asset_gen {

class RecipeError : public std::runtime_error {
 public:
  explicit RecipeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace asset_gen

namespace asset_gen {

// Runs `parse`, prefixing any RecipeError with "file:line: ".
template <typename Parse>
auto atLine(const std::string& fileName, int line, Parse parse) {
  try {
    return parse();
  } catch (const RecipeError& error) {
    throw RecipeError(fileName + ":" + std::to_string(line) + ": " + error.what());
  }
}

}  // namespace asset_gen
