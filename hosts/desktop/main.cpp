// mirabloom: the game's executable: the desktop window, the headless play-script runner and the
// settings dump. Options: hosts/desktop/command_line.h.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/demo_application.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "hosts/common/asset_pack.h"
#include "hosts/common/first_screen.h"
#include "hosts/desktop/command_line.h"
#include "hosts/desktop/default_application.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/exit_status.h"
#include "hosts/headless/headless_run.h"
#include "stations/station_registry.h"

namespace fs = std::filesystem;

namespace {

// The pack built next to the executable: <exe dir>/../assets.
std::string builtAssetsDir() {
  std::error_code ec;
  // The link names the running binary itself, whatever the working directory. Two parent steps
  // take /opt/game/bin/mirabloom to /opt/game, which gives /opt/game/assets. If the link cannot be
  // read, the answer is the relative "assets".
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("assets") : (exe.parent_path().parent_path() / "assets").string();
}

// $XDG_DATA_HOME/mirabloom, else ~/.local/share/mirabloom.
std::string userDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path is taken; an empty or relative value falls through to HOME.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "mirabloom").string();
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the folder lies below the working directory, as
  // ./.local/share/mirabloom.
  return (fs::path(home && *home ? home : ".") / ".local/share/mirabloom").string();
}

// Reads the store as it stands, in a folder that takes writes or not, and changes nothing in it.
int printSettings(const std::string& dataDir) {
  const fs::path file = fs::path(dataDir) / "settings.sqlite";
  std::error_code ec;
  // Asked before opening, so that a game never played is a normal answer with status 0 and not a
  // failed open. The error_code form returns false on an error instead of throwing.
  if (!fs::exists(file, ec)) {
    std::printf("no settings are stored yet in %s\n", engine::printableText(dataDir).c_str());
    return kExitOk;
  }
  engine::SettingsStore store;
  if (!store.openReadOnly(file.string())) return kExitFailed;
  for (const auto& entry : store.entries()) {
    std::printf("%s\n", engine::formatSettingsEntry(entry).c_str());
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = parseCommandLine(argc, argv);
  // Errors win over help: a bad option beside the help option still ends with the usage status.
  if (!line.errors.empty()) {
    for (const std::string& error : line.errors)
      std::fprintf(stderr, "mirabloom: %s\n", error.c_str());
    std::fprintf(stderr, "%s\n", commandLineUsage().c_str());
    return kExitUsage;
  }
  if (line.help) {
    std::printf("%s", commandLineHelp().c_str());
    return kExitOk;
  }
  // The engine changes no directory, but an absolute pack path keeps every lookup independent
  // of where the game was started from.
  line.assetsDir =
      line.assetsDir.empty() ? builtAssetsDir() : fs::absolute(line.assetsDir).string();
  // Comes before the pack check, so the settings can be printed where no pack has been built.
  if (line.printSettings) return printSettings(line.dataDir.empty() ? userDataDir() : line.dataDir);
  if (!isAssetPack(line.assetsDir)) {
    std::fprintf(stderr, "mirabloom: %s\n", noAssetPackMessage(line.assetsDir).c_str());
    return kExitNoAssetPack;
  }
  const engine::ApplicationFactory chosen =
      line.demo ? createDemoApplication : createDefaultApplication;
  // Each wrapper takes a factory and gives one back, so they stack: the screen's start goes around
  // the station's, which goes around the chosen application.
  engine::ApplicationFactory application =
      line.station ? startingAtStation(chosen, *line.station) : chosen;
  if (!line.screen.empty()) application = startingAtScreen(application, line.screen);
  if (line.headless) {
    if (!line.recordPath.empty()) {
      std::fprintf(stderr,
                   "mirabloom: --record records the window; headless, the script is the record\n"
                   "%s\n",
                   commandLineUsage().c_str());
      return kExitUsage;
    }
    // The demo's script wins over a station's if both are set, although the demo's factory is then
    // still wrapped to start at that station.
    const std::string builtIn = line.demo      ? demoPlayScript()
                                : line.station ? stationPlayScript(*line.station)
                                               : defaultPlayScript();
    // These values are positional and must keep the order of the receiving struct's fields. The
    // data folder goes in as given, even empty; the player's own folder is filled in only for the
    // window below.
    return runHeadless(
        {line.script,
         builtIn,
         line.shotsDir,
         line.dataDir,
         line.assetsDir,
         line.seed,
         application,
         line.phone,
         line.promotionServer,
         line.frameTimesPath,
         {.everyFrame = line.drawEveryFrame, .gles = line.renderer == WindowRenderer::Gles},
         line.invariants});
  }
  // The same default as for the settings dump, so both look in one folder.
  const std::string dataDir = line.dataDir.empty() ? userDataDir() : line.dataDir;
  return runDesktop(
      {.assetsDir = line.assetsDir,
       .dataDir = dataDir,
       .makeApplication = application,
       .frameLimit = line.frames,
       .phone = line.phone,
       .renderer = line.renderer,
       .promotionServer = line.promotionServer,
       .shotsDir = line.shotsDir.empty() ? "shots" : line.shotsDir,
       .seed = line.seed},
      {.scriptPath = line.script, .recordPath = line.recordPath, .runWith = replayOptions(line)});
}
