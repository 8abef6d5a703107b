// Script files: reading a play script (and the scripts it includes, from its own folder) for the
// hosts that play one, with the reason when it cannot be read.
#pragma once

#include <optional>
#include <string>

#include "hosts/headless/play_script.h"

// The file's text; without it, why it could not be read in `reason` ("No such file or directory").
std::optional<std::string> readScriptFile(const std::string& path, std::string* reason = nullptr);
// Reads the scripts an `include` names from the folder of the script at `scriptPath`.
PlayScriptReader besideScript(const std::string& scriptPath);
