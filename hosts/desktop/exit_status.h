// The executable's exit statuses (docs/hosts.md).
#pragma once

enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,       // a play script failed, or the game did not start
  kExitUsage = 2,        // an option the command line does not know or a bad value
  kExitNoDisplay = 3,    // the window has no display to open on
  kExitNoAssetPack = 4,  // --assets (or the default) holds no built pack
};
