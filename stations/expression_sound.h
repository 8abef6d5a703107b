// The girls' random reactions: a numbered sound chosen by the remainder of the C library's random
// number by the count of the set.
#pragma once

#include <string>

// "sounds/expressions/" + N + ".mp3", N from 0 to 8.
std::string randomExpressionSound();
// "sounds/spaExp/" + N + ".mp3", N from 0 to 4: the reactions of the two spas.
std::string randomSpaExpressionSound();
