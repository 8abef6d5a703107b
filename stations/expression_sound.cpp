#include "stations/expression_sound.h"

#include <cstdlib>

namespace {
constexpr int kExpressionCount = 9;
}

std::string randomExpressionSound() {
  return "sounds/expressions/" + std::to_string(std::rand() % kExpressionCount) + ".mp3";
}
