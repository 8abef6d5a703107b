// Leftovers of a run that ended in the middle of a write. The game writes its pictures (the
// photo, the three promotion pictures) into the writable directory through a temporary file
// beside each (temporary_file.h); a process killed or crashed before the rename leaves that file
// for ever. At start the game removes its own: only the temporary files of those four names, only
// in the writable directory itself, only plain files.
#pragma once

#include <string>

void sweepLeftoverTemporaryFiles(const std::string& writableDir);
