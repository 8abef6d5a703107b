/*
 * Copies the use case, load and show numbers of a parsed rules document into the settings store,
 * each judged alone against its own range, so one bad value does not hold back the other two.
 */
#include "promo/loading_screen_timing.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "vocabulary/settings_keys.h"

namespace {

void storeInRange(const char* key, const std::optional<int>& value, TimingRange range,
                  OutOfRange outOfRange) {
  if (!value) return;  // not a number: the setting stays as it was
  // Both ends count as inside: a load of 20 is stored, 21 is not.
  if (*value >= range.lowest && *value <= range.highest) {
    engine::SettingsStore::shared().setInt(key, *value);
  } else if (outOfRange == OutOfRange::Logged) {
    engine::log("PROMO: the rules document's %s %d is outside %d to %d; not stored", key, *value,
                range.lowest, range.highest);
  }
}

}  // namespace

void storeLoadingScreenTiming(const RulesDocument& rules, OutOfRange outOfRange) {
  storeInRange(keys::kUseCase, rules.useCase, kUseCaseRange, outOfRange);
  storeInRange(keys::kLoad, rules.load, kLoadRange, outOfRange);
  storeInRange(keys::kShow, rules.show, kShowRange, outOfRange);
}
