// The executable as a newcomer meets it: help, a bad option, a missing or empty asset pack, no
// display, and a headless run that says where its screenshots went. Each command line with the
// message it prints and its exit status. And every station on a damaged pack.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "support/unwritable_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Single quotes for the shell; the test's own paths have none.
std::string quoted(const std::string& word) {
  std::string text(1, '\'');
  text += word;
  text += '\'';
  return text;
}

// Runs build/bin/mirabloom with the arguments, in an environment without a display unless
// `environment` sets one.
Outcome runGame(const std::vector<std::string>& arguments, const std::string& environment = "") {
  const fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "mirabloom";
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  command += environment;
  command += ' ';
  command += quoted(game.string());
  // Appended piece by piece: gcc 12 at -O3 warns of a false overlap in `" " + quoted(...)`.
  for (const std::string& argument : arguments) {
    command += ' ';
    command += quoted(argument);
  }
  command += " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = fs::temp_directory_path() / "executable-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "empty");
    std::ofstream(dir_ / "shot.play") << "wait 1\nshot menu.png\n";
    const char* assets = std::getenv("MB_ASSETS");
    pack_ = assets && *assets ? assets : "build/assets";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string pack_;
};

TEST_F(ExecutableTest, EachCommandLineSaysWhatIsWrongWithItsOwnStatus) {
  const std::string missing = (dir_ / "missing").string();
  const std::string empty = (dir_ / "empty").string();
  const std::string noPack =
      ": build it with scripts/build debug (it is written to build/assets), "
      "or give --assets the folder of a built pack\n";
  const std::string noDisplay = "DESKTOP: no display: ";
  const std::string headless =
      "; to play without a window: mirabloom --headless [--script FILE] [--shots DIR] (or "
      "scripts/run)\n";
  const struct {
    std::vector<std::string> arguments;
    std::string environment;
    int status;
    std::string output;  // the whole output, or with `part` a piece of it
    bool part = false;
  } cases[] = {
      {{"--help"}, "", 0, "  --station N ", true},
      {{"-h"}, "", 0, "usage: mirabloom [OPTION]...\n", true},
      {{"--bogus"},
       "",
       2,
       "mirabloom: unknown option --bogus\n"
       "usage: mirabloom [OPTION]... (mirabloom --help describes every option)\n"},
      {{"--headless", "--station", "12"},
       "",
       2,
       "mirabloom: bad value for --station: \"12\" (1 to 10)\n"
       "usage: mirabloom [OPTION]... (mirabloom --help describes every option)\n"},
      {{"--headless", "--assets", missing},
       "",
       4,
       "mirabloom: no asset pack at " + missing + noPack},
      {{"--assets", empty}, "", 4, "mirabloom: no asset pack at " + empty + noPack},
      {{"--assets", pack_},
       "",
       3,
       noDisplay + "neither DISPLAY nor WAYLAND_DISPLAY is set" + headless},
      // A display that does not answer: SDL would fall back to an invisible window.
      {{"--assets", pack_},
       "DISPLAY=:4711",
       3,
       noDisplay + "DISPLAY=:4711 does not answer (x11 not available)" + headless},
      {{"--headless", "--assets", pack_, "--script", (dir_ / "shot.play").string(), "--shots",
        (dir_ / "shots").string()},
       "",
       0,
       "1 screenshot written to " + (dir_ / "shots").string() + "\nPASS\n"},
      // A station without a script of its own: a minute of it, not the whole game's script.
      {{"--headless", "--assets", pack_, "--station", "6", "--shots", (dir_ / "station").string()},
       "",
       0,
       "3 screenshots written to " + (dir_ / "station").string() + "\nPASS\n"},
      {{"--assets", pack_, "--record", missing + "/x.play"},
       "",
       1,
       "RECORD: cannot write " + missing + "/x.play: No such file or directory\n"},
      {{"--headless", "--record", "x.play"},
       "",
       2,
       "mirabloom: --record records the window; headless, the script is the record\n"
       "usage: mirabloom [OPTION]... (mirabloom --help describes every option)\n"},
      {{"--assets", pack_, "demo.play"},
       "",
       2,
       "mirabloom: unexpected argument \"demo.play\" (options start with --)\n"
       "usage: mirabloom [OPTION]... (mirabloom --help describes every option)\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = runGame(c.arguments, c.environment);
    const std::string line = c.arguments.front() + " ... " + c.environment;
    EXPECT_EQ(outcome.status, c.status) << line << "\n" << outcome.output;
    if (c.part) {
      EXPECT_NE(outcome.output.find(c.output), std::string::npos) << line << "\n" << outcome.output;
    } else {
      EXPECT_EQ(outcome.output, c.output) << line;
    }
  }
  EXPECT_TRUE(fs::exists(dir_ / "shots/menu.png"));
  EXPECT_TRUE(fs::exists(dir_ / "station/station-6-open.png"));
}

// A pack whose scene documents are all gone: every station must still open, take touches and
// leave without a crash (the sanitizer build reports any use of a stand-in that was freed);
// the strict run reports the misses as FAIL.
TEST_F(ExecutableTest, EveryStationPlaysOnAPackWithoutItsSceneDocuments) {
  const fs::path damaged = dir_ / "damaged";
  fs::create_directories(damaged / "scenes");
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute(pack_))) {
    if (entry.path().filename() != "scenes") {
      fs::create_symlink(entry.path(), damaged / entry.path().filename());
    }
  }
  std::ofstream(dir_ / "poke.play") << "wait 7\ntap 480 320\ndrag 120 320 480 320\n"
                                       "rub 120 500 480 300 60\nhold 480 120 2\nkey back\n"
                                       "wait 1\nkey back\ntap 900 580\nwait 2\n";
  for (int station = 1; station <= 10; ++station) {
    const Outcome outcome =
        runGame({"--headless", "--assets", damaged.string(), "--station", std::to_string(station),
                 "--script", (dir_ / "poke.play").string()});
    EXPECT_EQ(outcome.status, 1) << "station " << station << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("FAIL at start"), std::string::npos) << "station " << station;
    EXPECT_EQ(outcome.output.find("Sanitizer"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("runtime error"), std::string::npos) << outcome.output;
  }
}

// --print-settings reads the store as it stands: nothing stored yet is no failure, a store in a
// folder that takes no writes is printed all the same, and a server's bytes are shown escaped.
TEST_F(ExecutableTest, PrintSettingsReadsWhatIsThereAndShowsOutsideTextEscaped) {
  const fs::path never = dir_ / "never-used";
  Outcome outcome = runGame({"--data-dir", never.string(), "--print-settings"});
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "no settings are stored yet in " + never.string() + "\n");
  EXPECT_FALSE(fs::exists(never)) << "a print makes nothing";

  const fs::path data = dir_ / "data";
  fs::create_directory(data);
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.open((data / "settings.sqlite").string()));
    store.setBool("soundState", true);
    store.setString("rulesMetaResponce", std::string("on|\x1b[2J\0tail\xff", 13));
  }
  UnwritableFolder readOnly(data, UnwritableFolder::For::ProgramsItRuns);
  outcome =
      runGame({"--data-dir", data.string(), "--print-settings"}, UnwritableFolder::commandPrefix());
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output,
            "rulesMetaResponce string on|\\x1b[2J\\x00tail\\xff\n"
            "soundState bool true\n");
}

// A data directory that cannot take the game's files: the run plays on what the store holds and
// says once that nothing will be saved, and why; the log it prints otherwise is silenced.
TEST_F(ExecutableTest, ADataDirectoryThatTakesNoFilesIsOneWarningAndTheGamePlays) {
  const fs::path readOnlyData = dir_ / "read-only";
  fs::create_directory(readOnlyData);
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.open((readOnlyData / "settings.sqlite").string()));
    store.setInt("indi", 4);  // nothing rewrites it at launch
  }
  const fs::path aFile = dir_ / "a-file";
  std::ofstream(aFile) << "not a directory";
  std::ofstream(dir_ / "stored.play") << "wait 1\nexpect setting indi 4\n";
  std::ofstream(dir_ / "plain.play") << "wait 1\n";

  UnwritableFolder readOnly(readOnlyData, UnwritableFolder::For::ProgramsItRuns);
  const struct {
    fs::path data;
    std::string script;
    std::string warning;
  } cases[] = {
      {readOnlyData, "stored.play",
       "HOST: nothing will be saved: the data directory " + readOnlyData.string() +
           " cannot be written (Permission denied); the settings stored there are used, "
           "changes stay in memory\n"},
      {aFile, "plain.play",
       "HOST: nothing will be saved: the data directory " + aFile.string() +
           " is not a directory; settings stay in memory\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = runGame({"--headless", "--assets", pack_, "--data-dir", c.data.string(),
                                     "--script", (dir_ / c.script).string()},
                                    UnwritableFolder::commandPrefix());
    EXPECT_EQ(outcome.status, 0) << c.data << "\n" << outcome.output;
    EXPECT_EQ(outcome.output, c.warning + "PASS\n") << c.data;
  }
}

// A relative data directory is taken from where the game was started, as the pack is: the
// photos it writes are shown again.
TEST_F(ExecutableTest, ARelativeDataDirectoryKeepsThePhotos) {
  const char* source = std::getenv("MB_SOURCE_DIR");
  const fs::path script = (source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..") /
                          "tests/play/dress_up.play";
  const Outcome outcome = runGame(
      {"--headless", "--assets", fs::absolute(pack_).string(), "--station", "6", "--data-dir",
       "relative", "--script", script.string(), "--shots", (dir_ / "shots").string()},
      "--chdir=" + quoted(dir_.string()));
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_TRUE(fs::exists(dir_ / "relative/GalleryImageName.png"));
}

}  // namespace
