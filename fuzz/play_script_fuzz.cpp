// Fuzz target: the play-script parser takes any text without crashing, and what it accepts
// stays inside the limits the runner relies on.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/headless/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PlayScript script =
      parsePlayScript(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const PlayCommand& command : script.commands) {
    assert(command.line >= 1);
    assert(command.seconds >= 0 && command.seconds <= 3600);
    assert(command.count >= 0 && command.count <= 10000);
    for (const PlayTarget& target : command.targets) {
      assert(target.path.empty() || (target.path.size() > 1 && target.path.front() == '@'));
    }
    if (command.kind == PlayCommandKind::Shot) {
      assert(command.text.find('/') == std::string::npos);
    }
  }
  return 0;
}
