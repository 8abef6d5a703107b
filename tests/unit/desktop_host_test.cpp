// Desktop host under Xvfb: it opens its window, draws, turns mouse clicks into touches in design
// points (also after a resize), Escape and Backspace into the back key, minimising into the
// background callbacks, and quits on window close, at its frame limit and when the game ends.
// Skipped where Xvfb is not installed.
#include "hosts/desktop/desktop_host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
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
#include "hosts/headless/play_script_runner.h"
#include "support/headless_test.h"
#include "support/scene_application.h"
#include "support/virtual_display.h"

using namespace engine;

// Sanitizer builds: SDL 2.26's X11 video leaves blocks in system libraries (a libdbus connection,
// and allocations of modules it unloads on quit, so they cannot even be named) that no caller
// can free. Leak checking is left to the headless tests, which run the same game code.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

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
    auto host =
        std::make_unique<DesktopHost>(DesktopHost::Config{.assetsDir = assetsDir(),
                                                          .dataDir = dataDir() + "/desktop",
                                                          .makeApplication = std::move(factory),
                                                          .frameLimit = frameLimit,
                                                          .renderer = renderer,
                                                          .shotsDir = dataDir() + "/shots"});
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
  // One input a frame; a release away from the last place moves there first.
  const std::vector<std::string> expected = {"began 96,576", "moved 480,320", "ended 480,320",
                                             "began 96,576", "moved 480,320", "ended 480,320"};
  EXPECT_EQ(heard, expected);
}

// Moves that come within one frame reach the game as one, and F12 writes a screenshot in a frame
// of its own, the input waiting for the next.
TEST_F(DesktopHostTest, TheGameGetsOneInputAFrameAndF12TakesAFrameForItsScreenshot) {
  auto host = startDesktop(SceneApplication::factory(probeScene), 12);
  host->run([](uint64_t frame) {
    if (frame == 2) {
      pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
      pushKey(SDLK_F12);
    }
    if (frame == 5) {
      for (int x : {110, 120, 130}) pushMouse(SDL_MOUSEMOTION, x, 100);
      pushMouse(SDL_MOUSEBUTTONUP, 130, 100);
    }
  });
  EXPECT_EQ(heard, (std::vector<std::string>{"began 100,540", "moved 130,540", "ended 130,540"}));
  EXPECT_TRUE(std::filesystem::exists(dataDir() + "/shots/shot-01.png"));
}

// A script plays in the window in real time while the player's own input is ignored; the game
// then goes on taking it.
TEST_F(DesktopHostTest, AScriptPlaysInTheWindowThenThePlayerPlaysOn) {
  auto host = startDesktop(SceneApplication::factory(probeScene), 40);
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // while the script plays: ignored
  pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
  std::ostringstream out;
  host->setScripted(true);
  EXPECT_TRUE(PlayScriptRunner(*host, dataDir() + "/shots", out)
                  .run(parsePlayScript("wait 0.1\ntap 96 576\nkey back\nshot s.png\n")))
      << out.str();
  host->setScripted(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"began 96,576", "ended 96,576", "back"}));
  EXPECT_EQ(host->framesRun(), 7u) << "3 waited, 2 for the tap, 1 for the key, 1 for the shot";
  EXPECT_TRUE(std::filesystem::exists(dataDir() + "/shots/s.png"));

  host->run([](uint64_t frame) {
    if (frame == 8) pushMouse(SDL_MOUSEBUTTONDOWN, 480, 320);
    if (frame == 9) pushMouse(SDL_MOUSEBUTTONUP, 480, 320);
  });
  EXPECT_EQ(heard.size(), 5u) << "the player's touch after the script";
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
