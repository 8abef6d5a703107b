#include "promo/banner_report.h"

#include <climits>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "promo/banner_scale.h"
#include "vocabulary/game_log.h"
#include "vocabulary/settings_keys.h"

namespace {

// atoi semantics (leading blanks, optional sign, digits; no digits gives 0), but saturating
// instead of overflowing on absurdly long numbers.
int parseHeight(json_t* bundleid) {
  if (!json_is_string(bundleid)) return 0;
  const long value = std::strtol(json_string_value(bundleid), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

bool isBannerReport(json_t* methodParams) {
  return json_is_object(methodParams) && json_object_get(methodParams, "bundleid") != nullptr;
}

void storeBannerReport(json_t* methodParams) {
  const int height = parseHeight(json_object_get(methodParams, "bundleid"));
  const int sceneHeight = deviceSceneHeight();
  engine::SettingsStore& settings = engine::SettingsStore::shared();
  if (!isPossibleBannerHeight(height, sceneHeight)) {
    // A scale from such a height squeezes the scene to nothing, flips it, or stretches it.
    engine::log(
        "BRIDGE: banner height %d refused (0 to %d on a screen %d pixels high); no banner "
        "known",
        height, sceneHeight / kMaxBannerShareDivisor, sceneHeight);
    settings.setBool(keys::kScaleY, false);
    return;
  }
  settings.setInt(keys::kAdData, height);
  settings.setBool(keys::kScaleY, true);

  const float bannerHeight = static_cast<float>(height);
  gameLog("ad size form java %f", bannerHeight);
  gameLog("device scene height %d", sceneHeight);
  gameLog("scale of scene %f", sceneScaleForBanner(bannerHeight, sceneHeight));
}
