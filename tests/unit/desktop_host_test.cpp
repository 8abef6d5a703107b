// Desktop host under Xvfb: it opens its window, draws, turns mouse clicks into touches in design
// points (also after a resize), Escape and Backspace into the back key, minimising into the
// background callbacks, and quits on window close, at its frame limit and when the game ends.
// Skipped where Xvfb is not installed.
#include "hosts/desktop/desktop_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_application.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/view.h"
#include "hosts/desktop/default_application.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

// Sanitizer builds: SDL 2.26's X11 video leaves blocks in system libraries (a libdbus connection,
// and allocations of modules it unloads on quit, so they cannot even be named) that no caller
// can free. Leak checking is left to the headless tests, which run the same game code.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

// A private X server for this test program, on a display number it picks itself.
class VirtualDisplay {
 public:
  static VirtualDisplay& instance() {
    static VirtualDisplay display;
    return display;
  }
  bool available() const { return pid_ > 0; }
  const std::string& problem() const { return problem_; }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
      problem_ = "Xvfb is not installed (Debian package xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server goes with this test, however it ends
      dup2(fds[1], 3);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      // -noreset: a test that closes its window and opens another must not meet the server in
      // the middle of the reset it does when its last client leaves.
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen",
            "0", "1280x800x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      problem_ = "Xvfb did not start";
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load (and leak) on Xvfb
  }

  pid_t pid_ = -1;
  std::string problem_ = "Xvfb could not be started";
};

// What the probe screen heard: touches in design points, back keys, lifecycle callbacks.
std::vector<std::string> heard;

std::string describe(const char* what, Vec2 p) {
  return std::string(what) + " " + std::to_string(int(std::lround(p.x))) + "," +
         std::to_string(int(std::lround(p.y)));
}

Scene* probeScene() {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  auto* touches = EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [](Touch* t, Event*) {
    return heard.push_back(describe("began", t->getLocation())), true;
  };
  touches->onTouchMoved = [](Touch* t, Event*) {
    heard.push_back(describe("moved", t->getLocation()));
  };
  touches->onTouchEnded = [](Touch* t, Event*) {
    heard.push_back(describe("ended", t->getLocation()));
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touches, layer);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [](KeyCode key, Event*) {
    if (key == KeyCode::Back) heard.push_back("back");
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, layer);
  return scene;
}

struct LifecycleProbe : SceneApplication {
  LifecycleProbe() : SceneApplication(probeScene) {}
  void applicationDidEnterBackground() override {
    heard.push_back("background");
    SceneApplication::applicationDidEnterBackground();
  }
  void applicationWillEnterForeground() override {
    heard.push_back("foreground");
    SceneApplication::applicationWillEnterForeground();
  }
};

void pushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  SDL_PushEvent(&event);
}

void pushKey(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
}

void pushWindowEvent(SDL_Window* window, Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = what;
  SDL_PushEvent(&event);
}

class DesktopHostTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (!VirtualDisplay::instance().available()) {
      GTEST_SKIP() << VirtualDisplay::instance().problem();
    }
    heard.clear();
  }

  std::unique_ptr<DesktopHost> startDesktop(ApplicationFactory factory, uint64_t frameLimit,
                                            WindowRenderer renderer = WindowRenderer::Software) {
    auto host = std::make_unique<DesktopHost>(DesktopHost::Config{
        assetsDir(), dataDir() + "/desktop", std::move(factory), frameLimit, {}, renderer});
    EXPECT_TRUE(host->start());
    return host;
  }
};

TEST_F(DesktopHostTest, DemonstrationStartsDrawsTakesAClickAndQuitsAtItsFrameLimit) {
  for (WindowRenderer renderer : {WindowRenderer::Software, WindowRenderer::Gles}) {
    const bool gles = renderer == WindowRenderer::Gles;
    SCOPED_TRACE(gles ? "gles" : "software");
    std::filesystem::remove_all(dataDir() + "/desktop");  // a fresh store for each renderer
    auto host = startDesktop(createDemoApplication, 12, renderer);
    host->run([](uint64_t frame) {
      // The sound switch sits at design (890, 570): window pixel (890, 70).
      if (frame == 3) pushMouse(SDL_MOUSEBUTTONDOWN, 890, 70);
      if (frame == 5) pushMouse(SDL_MOUSEBUTTONUP, 890, 70);
    });
    EXPECT_EQ(host->framesRun(), 12u);
    EXPECT_FALSE(SettingsStore::shared().getBool("demoMusic", true)) << "the click switched it off";

    const std::string picture = dataDir() + "/frame.png";
    ASSERT_TRUE(host->renderer()->saveFrame(picture));
    SDL_Surface* frame = IMG_Load(picture.c_str());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 960);
    EXPECT_EQ(frame->h, 640);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    bool drawn = false;
    for (int i = 0; i < rgba->h * rgba->pitch && !drawn; i += 4) drawn = pixels[i] || pixels[i + 1];
    EXPECT_TRUE(drawn) << "the frame is not all black";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(frame);
  }
}

TEST_F(DesktopHostTest, TheMouseIsOneFingerInDesignPointsAlsoAfterAResize) {
  auto host = startDesktop(SceneApplication::factory(probeScene), 40);
  SDL_Window* window = host->window();
  host->run([window](uint64_t frame) {
    if (frame == 2) pushMouse(SDL_MOUSEMOTION, 5, 5);  // no finger down: not a touch
    if (frame == 3) pushMouse(SDL_MOUSEBUTTONDOWN, 96, 64);
    if (frame == 4) pushMouse(SDL_MOUSEMOTION, 480, 320);
    if (frame == 5) pushMouse(SDL_MOUSEBUTTONUP, 480, 320);
    if (frame == 6) SDL_SetWindowSize(window, 480, 320);
    if (frame == 30) {
      pushMouse(SDL_MOUSEBUTTONDOWN, 48, 32);
      pushMouse(SDL_MOUSEBUTTONUP, 240, 160);
    }
  });
  const View* view = Director::instance().getView();
  EXPECT_EQ(view->getFrameSize(), Size(480, 320)) << "the view follows the window";
  const std::vector<std::string> expected = {"began 96,576", "moved 480,320", "ended 480,320",
                                             "began 96,576", "ended 480,320"};
  EXPECT_EQ(heard, expected);
}

TEST_F(DesktopHostTest, EscapeAndBackspaceAreTheBackKey) {
  auto host = startDesktop(SceneApplication::factory(probeScene), 6);
  host->run([](uint64_t frame) {
    if (frame == 2) pushKey(SDLK_ESCAPE);
    if (frame == 3) pushKey(SDLK_BACKSPACE);
    if (frame == 4) pushKey(SDLK_a);
  });
  EXPECT_EQ(heard, (std::vector<std::string>{"back", "back"}));
}

TEST_F(DesktopHostTest, MinimisingIsTheBackgroundAndRestoringTheForeground) {
  auto host = startDesktop([] { return std::make_unique<LifecycleProbe>(); }, 6);
  SDL_Window* window = host->window();
  host->run([window](uint64_t frame) {
    if (frame == 2) {
      pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
      pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    }
  });
  EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground"}));
  EXPECT_TRUE(Director::instance().isAnimating());
  EXPECT_EQ(host->framesRun(), 6u);
}

TEST_F(DesktopHostTest, QuitsWhenTheWindowClosesOrTheGameEnds) {
  auto closing = startDesktop(SceneApplication::factory(probeScene), 100);
  closing->run([](uint64_t frame) {
    if (frame == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  EXPECT_EQ(closing->framesRun(), 3u);
  closing.reset();

  auto ending = startDesktop(SceneApplication::factory(probeScene), 100);
  ending->run([](uint64_t frame) {
    if (frame == 4) Director::instance().end();
  });
  EXPECT_EQ(ending->framesRun(), 4u);
}

}  // namespace
