// Strict asset mode: a missing picture, sound, child, animation or document, or a picture that
// cannot be decoded, is always logged; with strict mode on it is also recorded, and tests and play
// scripts fail on any record.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class MissKind { Picture, Sound, Child, Animation, Document, Particle };

struct AssetMiss {
  MissKind kind;
  std::string name;
  std::string reason;  // empty when the asset is missing; why it cannot be decoded otherwise
};

const char* missKindName(MissKind kind);

class StrictMode {
 public:
  static void setEnabled(bool enabled);
  static bool enabled();
  // Logs "MISSING <kind>: <name>" and, in strict mode, records it.
  static void reportMissing(MissKind kind, const std::string& name);
  // Logs "CANNOT DECODE <kind>: <name>: <reason>" and, in strict mode, records it.
  static void reportUndecodable(MissKind kind, const std::string& name, const std::string& reason);
  static const std::vector<AssetMiss>& misses();
  static void clearMisses();
};

}  // namespace engine
