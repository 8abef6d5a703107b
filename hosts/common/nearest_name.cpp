/*
 * Measures the edits between two words and offers the closest candidate within a small limit, as a
 * name or as a phrase ready to append to an error message.
 */
#include "hosts/common/nearest_name.h"

#include <algorithm>

int editDistance(std::string_view a, std::string_view b) {
  // Optimal string alignment: Levenshtein with swaps of neighbours, three rows kept.
  const std::size_t n = b.size();
  std::vector<int> before(n + 1), previous(n + 1), current(n + 1);
  for (std::size_t j = 0; j <= n; ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= n; ++j) {
      const int changed = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + changed});
      // A swap of neighbours costs one edit: for "teh" and "the" the last cell takes before[1] + 1
      // = 1, where plain changes would give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows: the one just filled becomes previous, and the oldest is left to be
    // overwritten.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[n];
}

std::optional<std::string> nearestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates) {
  const int allowed = word.size() <= 4 ? 1 : 2;
  std::optional<std::string> nearest;
  int best = allowed + 1;
  for (const std::string_view candidate : candidates) {
    const int distance = editDistance(word, candidate);
    // Starting one above the limit, best turns down anything farther.
    if (distance < best) {
      best = distance;
      nearest = std::string(candidate);
    }
  }
  return nearest;
}

std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const auto nearest = nearestName(word, candidates);
  return nearest ? " (did you mean " + *nearest + "?)" : std::string();
}
