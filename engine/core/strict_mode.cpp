/*
 * Logs asset problems and, while strict mode is on, also collects them in one process-wide list.
 * Reports made while it is off are not added later.
 */
#include "engine/core/strict_mode.h"

#include "engine/core/log.h"

namespace engine {
namespace {

struct StrictState {
  bool enabled = false;
  std::vector<AssetMiss> misses;
};

StrictState& state() {
  static StrictState s;
  return s;
}

}  // namespace

const char* missKindName(MissKind kind) {
  switch (kind) {
    case MissKind::Picture:
      return "picture";
    case MissKind::Sound:
      return "sound";
    case MissKind::Child:
      return "child";
    case MissKind::Animation:
      return "animation";
    case MissKind::Document:
      return "document";
    case MissKind::Particle:
      return "particle";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new kind is not handled.
  return "asset";
}

void StrictMode::setEnabled(bool enabled) {
  state().enabled = enabled;
}
bool StrictMode::enabled() {
  return state().enabled;
}

void StrictMode::reportMissing(MissKind kind, const std::string& name) {
  log("MISSING %s: %s", missKindName(kind), name.c_str());
  // The empty reason marks the asset as missing rather than undecodable. Repeated misses are each
  // recorded.
  if (state().enabled) state().misses.push_back({kind, name, {}});
}

void StrictMode::reportUndecodable(MissKind kind, const std::string& name,
                                   const std::string& reason) {
  log("CANNOT DECODE %s: %s: %s", missKindName(kind), name.c_str(), reason.c_str());
  if (state().enabled) state().misses.push_back({kind, name, reason});
}

// Refers to the live list, so later reports and clearMisses change what the caller sees.
const std::vector<AssetMiss>& StrictMode::misses() {
  return state().misses;
}
void StrictMode::clearMisses() {
  state().misses.clear();
}

}  // namespace engine
