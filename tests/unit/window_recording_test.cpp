// The window recorded for real: the game in its window under Xvfb, driven by xdotool through the
// main menu, the map and the face spa (a tap, a rub, a drag), with --record. The recording,
// replayed headless on a fresh data directory, passes, ends in the scene the window ended in and
// leaves the same stored settings. Skipped where Xvfb or xdotool is missing (scripts/setup
// installs both).
//
// The driver reads the game's time from the recording itself: F12 adds a screenshot with a scene
// check, and the waits before it add up to the frames the window has run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/settings_store.h"
#include "hosts/common/simulated_phone.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_host.h"
#include "hosts/headless/play_script.h"
#include "support/headless_test.h"
#include "support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using Clock = std::chrono::steady_clock;

// Longest the driver waits for the window to show what it waits for.
constexpr auto kPatience = std::chrono::seconds(90);

fs::path gameExecutable() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "mirabloom";
}

bool xdotoolInstalled() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// Runs a command, returns its standard output; `status` gets its exit status.
std::string run(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), read);
  }
  const int result = pclose(pipe);
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The frames a script takes, as the runner plays them (docs/play-scripts.md).
uint64_t framesOf(const std::string& script) {
  uint64_t frames = 0;
  for (const PlayCommand& c : parsePlayScript(script).commands) {
    using Kind = PlayCommandKind;
    switch (c.kind) {
      case Kind::Wait:
        frames += PlayHost::framesFor(c.seconds);
        break;
      case Kind::Tap:
        frames += 2;
        break;
      case Kind::Drag:
        frames += c.count + 2;
        break;
      case Kind::Rub:
        frames += c.count + 12;
        break;
      case Kind::Hold:
        frames += PlayHost::framesFor(c.seconds) + 2;
        break;
      case Kind::Move:
        frames += c.count;
        break;
      case Kind::Down:
      case Kind::Up:
      case Kind::KeyBack:
      case Kind::PhoneClose:
      case Kind::Shot:
        frames += 1;
        break;
      default:
        break;
    }
  }
  return frames;
}

std::vector<std::string> storedSettings(const fs::path& dataDir) {
  engine::SettingsStore store;
  std::vector<std::string> entries;
  if (!store.open((dataDir / "settings.sqlite").string())) return entries;
  for (const auto& entry : store.entries()) entries.push_back(engine::formatSettingsEntry(entry));
  return entries;
}

// Where the driver touches: node centres in design points, read from the game played headless to
// the same moments.
struct Places {
  Vec2 play, station, tool, face, shower, towel;
};

// The game in its window, recording, and the driver's hand on it.
class Window {
 public:
  Window(const fs::path& dir, const std::string& assets) : dir_(dir) {
    pid_ = fork();
    if (pid_ == 0) {
      // SDL's X11 driver leaves blocks in system libraries that no caller can free.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const std::string log = (dir / "window.log").string();
      std::freopen(log.c_str(), "w", stdout);
      dup2(fileno(stdout), 2);
      const std::string game = gameExecutable().string();
      const std::string data = (dir / "window-data").string();
      const std::string record = recordingPath().string();
      const std::string shots = (dir / "window-shots").string();
      execl(game.c_str(), game.c_str(), "--assets", assets.c_str(), "--data-dir", data.c_str(),
            "--record", record.c_str(), "--shots", shots.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    window_ =
        run("timeout 60 xdotool search --sync --onlyvisible --name '^Mirabloom$' 2>/dev/null | "
            "head -1");
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
  }
  ~Window() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool opened() const { return !window_.empty(); }
  fs::path recordingPath() const { return dir_ / "recorded.play"; }
  std::string recording() const { return readText(recordingPath()); }
  std::string log() const { return readText(dir_ / "window.log"); }

  // xdotool commands on the window; points are design points (origin bottom left).
  void xdo(const std::string& commands) { run("xdotool " + commands + " >/dev/null 2>&1"); }
  std::string at(Vec2 design) const {
    return "mousemove --window " + window_ + " " + std::to_string(int(std::lround(design.x))) +
           " " + std::to_string(int(std::lround(640 - design.y)));
  }
  void tap(Vec2 p) { xdo(at(p) + " click 1"); }
  // Down, a move a frame (about) in `steps` steps, then `strokes` strokes of 6 points about the
  // end, up.
  void slide(Vec2 from, Vec2 to, int steps, int strokes = 0) {
    std::string commands = at(from) + " mousedown 1";
    for (int i = 1; i <= steps; ++i) {
      commands += " sleep 0.04 " + at(from + (to - from) * (float(i) / steps));
    }
    for (int i = 0; i < strokes; ++i) {
      commands += " sleep 0.035 " + at(to + Vec2(i % 2 ? -6.0f : 6.0f, 0));
    }
    xdo(commands + " sleep 0.05 mouseup 1");
  }

  // Presses F12 and waits for its screenshot line: the scene shown then ("" during a change)
  // and the frames run by then.
  struct Seen {
    std::string scene;
    uint64_t frames = 0;
  };
  Seen snapshot() {
    const std::size_t shots = count("\nshot ");
    xdo("key --window " + window_ + " F12");
    const auto until = Clock::now() + kPatience;
    std::string text;
    while (count("\nshot ", text = recording()) <= shots && Clock::now() < until) pause(0.05);
    Seen seen{.frames = framesOf(text)};
    const std::size_t shot = text.rfind("\nshot ");
    const std::size_t check = text.rfind("\nexpect scene ", shot);
    const std::size_t before = text.rfind('\n', shot - 1);
    if (shot != std::string::npos && check != std::string::npos && check == before) {
      seen.scene = text.substr(check + 14, shot - check - 14);
    }
    return seen;
  }
  bool waitForScene(const std::string& scene) {
    for (const auto until = Clock::now() + kPatience; Clock::now() < until; pause(1)) {
      const Seen seen = snapshot();
      if (seen.scene == scene) {
        frames_ = seen.frames;
        return true;
      }
    }
    return false;
  }
  bool waitForLine(const std::string& line) {
    for (const auto until = Clock::now() + kPatience; Clock::now() < until; pause(0.1)) {
      if (recording().find("\n" + line + "\n") != std::string::npos) {
        frames_ = framesOf(recording());
        return true;
      }
    }
    return false;
  }
  // Lets `seconds` of the game's time pass from the last moment seen (it never runs faster than
  // the wall clock; on a loaded machine it runs slower).
  bool waitGame(double seconds) {
    const uint64_t target = frames_ + PlayHost::framesFor(seconds);
    pause(seconds);
    for (const auto until = Clock::now() + kPatience; Clock::now() < until; pause(0.2)) {
      const Seen seen = snapshot();
      if (seen.frames >= target) {
        frames_ = seen.frames;
        return true;
      }
    }
    return false;
  }
  // Closes the window as a desktop would (SDL turns the signal into a quit) and waits for the
  // game to end; its exit status.
  int close() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  std::size_t count(const std::string& what, const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  }
  std::size_t count(const std::string& what) const { return count(what, recording()); }

  fs::path dir_;
  pid_t pid_ = -1;
  std::string window_;
  uint64_t frames_ = 0;
};

class WindowRecordingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (!VirtualDisplay::instance().available()) {
      GTEST_SKIP() << VirtualDisplay::instance().problem();
    }
    if (!xdotoolInstalled()) {
      GTEST_SKIP()
          << "xdotool is not installed (Debian package xdotool; scripts/setup installs it)";
    }
  }

  // The game played headless through the same steps, to read where things are.
  Places places() {
    HeadlessHost& game = startHost();
    const auto centre = [&game](const char* path) {
      engine::Node* node = game.findNode(path);
      EXPECT_NE(node, nullptr) << path;
      return node ? centreOnScreen(node) : Vec2();
    };
    Places at;
    game.advanceSeconds(8);
    at.play = centre("@Play");
    game.tap(at.play);
    game.advanceSeconds(6.5);
    at.station = centre("@button1");
    game.tap(at.station);
    game.advanceSeconds(4.7);
    game.closeInterstitial();
    game.advanceSeconds(0.3);
    at.tool = centre("@btn0");
    at.face = centre("@facedummyitem");
    at.shower = centre("@shower");
    at.towel = centre("@towel");
    game.stop();
    return at;
  }
};

TEST_F(WindowRecordingTest, APlayRecordedInTheWindowReplaysHeadlessToTheSameEnd) {
  const Places at = places();
  const fs::path dir = dataDir();
  Window window(dir, assetsDir());
  ASSERT_TRUE(window.opened()) << "no window\n" << window.log();

  // The menu, Play; the map, the face spa.
  ASSERT_TRUE(window.waitForScene("MainMenu")) << window.recording();
  ASSERT_TRUE(window.waitGame(1));
  window.tap(at.play);
  ASSERT_TRUE(window.waitForScene("GamePlaySceneSelection")) << window.recording();
  ASSERT_TRUE(window.waitGame(5));
  window.tap(at.station);
  ASSERT_TRUE(window.waitForScene("GamePlaySceneSpa")) << window.recording();

  // The interstitial closed with its box, the mask rubbed on, the shower, the towel dragged on.
  ASSERT_TRUE(window.waitForLine("expect sent loadAdMobInterstitial")) << window.recording();
  ASSERT_TRUE(window.waitGame(2.7));
  const SDL_Rect box = SimulatedPhone::closeBox(960, 640);
  window.tap({float(box.x + box.w / 2), float(640 - (box.y + box.h / 2))});
  ASSERT_TRUE(window.waitForLine("phone close")) << window.recording();
  ASSERT_TRUE(window.waitGame(0.3));
  window.slide(at.tool, at.face, 10, 300);
  ASSERT_TRUE(window.waitGame(2.6));
  window.tap(at.shower);
  ASSERT_TRUE(window.waitGame(6.2));
  window.slide(at.towel, at.face, 10);
  ASSERT_TRUE(window.waitGame(1));
  EXPECT_EQ(window.close(), 0) << window.log();

  const std::string recording = window.recording();
  std::cout << recording;
  // A click is a tap; on a slow build the driver's next F12 can land while the button is still
  // held (the release waits for the next frame), and the recording then keeps down and up apart.
  EXPECT_TRUE(recording.find("\ntap @Play\n") != std::string::npos ||
              recording.find("\ndown @Play\n") != std::string::npos)
      << "the button by its name";
  EXPECT_NE(recording.find("\nphone close\n"), std::string::npos);
  EXPECT_NE(recording.find("\nmove "), std::string::npos);
  EXPECT_NE(recording.find("\nexpect scene GamePlaySceneSpa\n# The end of the recording.\n"),
            std::string::npos)
      << "the scene the window ended in";

  // Replayed headless with its own options, on a fresh data directory.
  const std::size_t optionsAt = recording.find("# run with: ");
  ASSERT_NE(optionsAt, std::string::npos);
  const std::string options =
      recording.substr(optionsAt + 12, recording.find('\n', optionsAt) - optionsAt - 12);
  int status = -1;
  const std::string out =
      run(gameExecutable().string() + " --headless --assets '" + assetsDir() + "' --data-dir '" +
              (dir / "replay-data").string() + "' --shots '" + (dir / "replay-shots").string() +
              "' --script '" + window.recordingPath().string() + "' " + options + " 2>&1",
          &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("PASS\n"), std::string::npos) << out;
  const std::vector<std::string> stored = storedSettings(dir / "window-data");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(storedSettings(dir / "replay-data"), stored);
}

}  // namespace
