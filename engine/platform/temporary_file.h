// Temporary files beside a target: a file is written under a fresh hidden name in its target's
// folder (".NAME.XXXXXX", the X's made unique by mkstemp, so the rename stays on one file system)
// and renamed over the target once complete, so no reader ever sees half a file. A process killed
// in between leaves the temporary file behind; isTemporaryFileOf knows one by its name.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The mkstemp pattern for a temporary file beside `target` (a path).
std::string temporaryPatternBeside(const std::string& target);

// Whether `fileName` (a name without a folder) is a temporary file beside a target named
// `targetName`: the pattern with its six X's turned into letters or digits.
bool isTemporaryFileOf(std::string_view fileName, std::string_view targetName);

}  // namespace engine
