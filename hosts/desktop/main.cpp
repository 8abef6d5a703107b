// mirabloom: the game's executable (desktop window, headless runner, settings dump).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/settings_store.h"

int main(int argc, char** argv) {
  std::string dataDir;
  bool printSettings = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) dataDir = argv[++i];
    if (std::strcmp(argv[i], "--print-settings") == 0) printSettings = true;
  }
  if (printSettings) {
    engine::SettingsStore store;
    store.open(dataDir + "/settings.sqlite");
    for (const auto& entry : store.entries()) {
      std::printf("%s\n", engine::formatSettingsEntry(entry).c_str());
    }
    return 0;
  }
  std::fprintf(stderr, "usage: mirabloom --data-dir DIR --print-settings\n");
  return 2;
}
