// The loading screen's timing from the rules document: its use case ("useCase"), the seconds its
// bar fills ("load") and the seconds before the interstitial is asked for, less one ("show").
// The values come from the promotion server, so each is stored only where a loading screen can
// take it; a value outside its range is not stored and the setting keeps what it held (the
// launch default or an earlier value). The ranges are in docs/networking.md.
#pragma once

#include "promo/promotion_documents.h"

struct TimingRange {
  int lowest;
  int highest;
};

// The use cases the loading screen knows; any other would leave it up until the scene ends.
inline constexpr TimingRange kUseCaseRange{1, 3};
// A child waits for the bar; twenty seconds is already long. No bar at all is not a bar.
inline constexpr TimingRange kLoadRange{1, 20};
inline constexpr TimingRange kShowRange{0, 20};

// Whether a value that is out of range is told in the log (a "PROMO:" line). A screen that reads
// again the text the downloader stored leaves it to the downloader, which has told it.
enum class OutOfRange { Logged, Quiet };

// Stores the three values of `rules` that are present and in range.
void storeLoadingScreenTiming(const RulesDocument& rules, OutOfRange outOfRange);
