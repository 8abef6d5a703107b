// Nearest name: for an unknown word (a command, an option), the known name it was most likely
// meant to be, so an error can say "did you mean wait?".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The edits (a letter added, dropped or changed, or two neighbours swapped) that make a into b.
int editDistance(std::string_view a, std::string_view b);

// The candidate fewest edits away from word, when that is close enough to be a slip of the
// keyboard (one edit in a word of up to four letters, two in a longer one); the first of equals.
std::optional<std::string> nearestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates);

// " (did you mean NAME?)" for the nearest name, or nothing.
std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates);
