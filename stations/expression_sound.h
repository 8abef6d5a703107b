// The girls' random reaction: "sounds/expressions/" + N + ".mp3" with N from 0 to 8, the
// remainder of the C library's random number by 9.
#pragma once

#include <string>

std::string randomExpressionSound();
