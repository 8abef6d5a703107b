// Strict asset mode: a missing picture, sound, child, animation or document is always logged;
// with strict mode on it is also recorded, and tests and play scripts fail on any record.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class MissKind { Picture, Sound, Child, Animation, Document, Particle };

struct AssetMiss {
  MissKind kind;
  std::string name;
};

const char* missKindName(MissKind kind);

class StrictMode {
 public:
  static void setEnabled(bool enabled);
  static bool enabled();
  // Logs "MISSING <kind>: <name>" and, in strict mode, records it.
  static void reportMissing(MissKind kind, const std::string& name);
  static const std::vector<AssetMiss>& misses();
  static void clearMisses();
};

}  // namespace engine
