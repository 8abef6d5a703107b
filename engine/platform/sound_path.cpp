/*
 * Looks a sound up through FileUtils; an empty result is reported to StrictMode and still returned
 * to the caller.
 */
#include "engine/platform/sound_path.h"

#include "engine/core/strict_mode.h"
#include "engine/platform/file_utils.h"

namespace engine {

std::string resolveSoundPath(const std::string& path) {
  std::string full = FileUtils::instance().fullPathFor(path);
  if (full.empty()) StrictMode::reportMissing(MissKind::Sound, path);
  return full;
}

}  // namespace engine
