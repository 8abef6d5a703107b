// Fuzz target: the play-script parser takes any text without crashing, and what it accepts
// stays inside the limits the runner relies on. Every script an `include` names reads as the
// input itself, so the sections and the one level of inclusion are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/headless/play_script.h"

namespace {

// Checked in every build, not only where asserts are on: a broken limit is the finding.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PlayScript script = parsePlayScript(
      text, [text](const std::string&) { return std::optional<std::string>(std::string(text)); });
  for (const PlayCommand& command : script.commands) {
    require(command.line >= 1);
    require(command.source.empty() || command.source.ends_with(".play"));
    require(command.seconds >= 0 && command.seconds <= 3600);
    require(command.count >= 0 && command.count <= 10000);
    require(command.scale >= -1000 && command.scale <= 1000);
    require(command.colour <= 0xFFFFFF);
    for (const PlayTarget& target : command.targets) {
      require(target.path.empty() || (target.path.size() > 1 && target.path.front() == '@'));
    }
    using Kind = PlayCommandKind;
    const bool touching = command.kind == Kind::Tap || command.kind == Kind::Down ||
                          command.kind == Kind::Move || command.kind == Kind::Drag ||
                          command.kind == Kind::Rub || command.kind == Kind::Hold;
    for (const PlayTarget& target : command.targets) {
      // No finger reaches outside the design area.
      require(!touching || !target.path.empty() ||
              (target.point.x >= 0 && target.point.x <= kDesignWidth && target.point.y >= 0 &&
               target.point.y <= kDesignHeight));
    }
    if (command.kind == Kind::ExpectPlayed || command.kind == Kind::ExpectNotPlayed ||
        command.kind == Kind::ExpectSent) {
      require(!command.names.empty());
    }
    if (command.kind == PlayCommandKind::Shot) {
      require(command.text.find('/') == std::string::npos);
    }
  }
  return 0;
}
