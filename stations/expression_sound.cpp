/*
 * Joins a folder prefix, a random number from zero to below the set's size and ".mp3" into a sound
 * path.
 */
#include "stations/expression_sound.h"

#include <cstdlib>

namespace {

std::string randomNumbered(const char* prefix, int count) {
  return prefix + std::to_string(std::rand() % count) + ".mp3";
}

}  // namespace

std::string randomExpressionSound() {
  return randomNumbered("sounds/expressions/", 9);
}

std::string randomSpaExpressionSound() {
  return randomNumbered("sounds/spaExp/", 5);
}
