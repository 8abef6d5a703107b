// Fuzz target: the play-script parser takes any text without crashing, and what it accepts
// stays inside the limits the runner relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/headless/play_script.h"

namespace {

// Checked in every build, not only where asserts are on: a broken limit is the finding.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PlayScript script =
      parsePlayScript(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const PlayCommand& command : script.commands) {
    require(command.line >= 1);
    require(command.seconds >= 0 && command.seconds <= 3600);
    require(command.count >= 0 && command.count <= 10000);
    require(command.scale >= -1000 && command.scale <= 1000);
    require(command.colour <= 0xFFFFFF);
    for (const PlayTarget& target : command.targets) {
      require(target.path.empty() || (target.path.size() > 1 && target.path.front() == '@'));
    }
    if (command.kind == PlayCommandKind::Shot) {
      require(command.text.find('/') == std::string::npos);
    }
  }
  return 0;
}
