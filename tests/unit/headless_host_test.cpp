// Headless host: the virtual clock, input injected through to listeners, lifecycle callbacks,
// restarts that keep the data directory, node paths, screenshots with the phone's banner, and
// frames drawn on demand or every frame by either painter.
#include "hosts/headless/headless_host.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/picture.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/scene.h"
#include "hosts/headless/node_path.h"
#include "render_fixture.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

namespace probe {

// A screen that records everything it hears, with the frame it heard it in.
class InputLayer : public Layer {
 public:
  // The frame is the 1-based number of the frame in which the event was dispatched, so it can be
  // compared directly with the expected tables in the tests.
  struct Heard {
    std::string what;
    Vec2 point;
    uint64_t frame;
  };
  // Static because the capture-free listeners write to it and the tests read it without a pointer
  // to the layer. It outlives each layer, so the fixture empties it before every test.
  static std::vector<Heard> heard;

  bool init() override {
    auto* touches = EventListenerTouchOneByOne::create();
    // The comma expression records the touch and then returns true, which claims it. A one-by-one
    // listener that returned false here would get no moves and no end for that touch.
    touches->onTouchBegan = [](Touch* t, Event*) { return note("began", t->getLocation()), true; };
    touches->onTouchMoved = [](Touch* t, Event*) { note("moved", t->getLocation()); };
    touches->onTouchEnded = [](Touch* t, Event*) { note("ended", t->getLocation()); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode k, Event*) {
      note(k == KeyCode::Back ? "back down" : "?", {});
    };
    keys->onKeyReleased = [](KeyCode k, Event*) { note(k == KeyCode::Back ? "back up" : "?", {}); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, this);
    EventDispatcher::instance().setAccelerometerEnabled(true);
    // Only x and y are recorded, since the point has two components. The z value passed to the
    // host does not show up in any expectation.
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(
        EventListenerAcceleration::create([](Acceleration* a, Event*) {
          note("acceleration", {float(a->x), float(a->y)});
        }),
        this);
    return true;
  }

 private:
  // The director's total counts completed frames, and it has not yet been raised for the frame in
  // progress when listeners run. Adding one names the current frame: input handled in the very
  // first frame sees a total of 0 and is recorded as frame 1.
  static void note(const std::string& what, Vec2 point) {
    heard.push_back({what, point, Director::instance().getTotalFrames() + 1});
  }
};
std::vector<InputLayer::Heard> InputLayer::heard;

// A red square in the middle of black.
Scene* redSquareScene() {
  Scene* scene = Scene::create();
  ColorQuad* square = ColorQuad::create(kRed, {200, 200});
  square->setPosition(480, 320);
  scene->addChild(square);
  return scene;
}

// The layer is built without a create function, so init() has to be called by hand. Without that
// call no listener would be registered and the layer would hear nothing.
Scene* inputScene() {
  Scene* scene = Scene::create();
  auto* layer = makeAutoreleased<InputLayer>();
  layer->init();
  scene->addChild(layer);
  return scene;
}

}  // namespace probe

namespace {

using probe::InputLayer;

// Returning the new node lets calls nest to build a chain: named("c", named("x", a)) puts "x"
// under a and "c" under "x", and gives back the innermost node.
Node* named(const std::string& name, Node* parent, Vec2 position = {}) {
  Node* node = Node::create();
  node->setName(name);
  node->setPosition(position);
  parent->addChild(node);
  return node;
}

class HeadlessHostTest : public HeadlessTest {
 protected:
  // The recorded events are shared by the whole process, so leftovers from an earlier test would
  // upset the size checks and the indexes.
  void SetUp() override {
    HeadlessTest::SetUp();
    InputLayer::heard.clear();
  }
  HeadlessHost& startInputHost() { return startHost(SceneApplication::factory(probe::inputScene)); }
};

// The clock runs at 30 frames per second and the result is rounded to the nearest frame. So 0.01 s
// is 0.3 frames and gives 0, 0.05 s is 1.5 frames and gives 2, and a negative time gives 0 rather
// than a negative count.
TEST_F(HeadlessHostTest, SecondsBecomeRoundedFrameCounts) {
  startInputHost();
  const struct {
    double seconds;
    int frames;
  } cases[] = {{0, 0},    {-1, 0},   {0.01, 0}, {1.0 / 30, 1},
               {0.05, 2}, {0.5, 15}, {1, 30},   {60, 1800}};
  for (const auto& c : cases) EXPECT_EQ(HeadlessHost::framesFor(c.seconds), c.frames) << c.seconds;
}

// Two seconds are 60 frames, and three more make 63, or 2.1 s of game time. The time is compared
// with a small tolerance because the 30 fps step has no exact binary value.
TEST_F(HeadlessHostTest, AdvancingRunsFramesOnTheVirtualClock) {
  HeadlessHost& game = startInputHost();
  game.advanceSeconds(2);
  game.advanceFrames(3);
  EXPECT_EQ(Director::instance().getTotalFrames(), 63u);
  EXPECT_NEAR(Director::instance().getElapsedTime(), 63.0 / 30, 1e-9);
}

// A tap takes two frames, one for the press and one for the release, while the back key's press
// and release share a frame. touchUp() takes no point: the finger lifts where it last was, here
// (30, 40). The two acceleration values are exact in binary, so they can be compared for equality.
TEST_F(HeadlessHostTest, EachInputIsDispatchedInItsOwnFrame) {
  HeadlessHost& game = startInputHost();
  game.tap({100, 200});
  game.touchDown({10, 20});
  game.touchMove({30, 40});
  game.touchUp();
  game.pressBack();
  game.accelerate(0.5, -0.25, 1);
  const std::vector<std::tuple<std::string, Vec2, uint64_t>> expected = {
      {"began", {100, 200}, 1}, {"ended", {100, 200}, 2},
      {"began", {10, 20}, 3},   {"moved", {30, 40}, 4},
      {"ended", {30, 40}, 5},   {"back down", {}, 6},
      {"back up", {}, 6},       {"acceleration", {0.5f, -0.25f}, 7}};
  ASSERT_EQ(InputLayer::heard.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(InputLayer::heard[i].what, std::get<0>(expected[i])) << i;
    EXPECT_EQ(InputLayer::heard[i].point, std::get<1>(expected[i])) << i;
    EXPECT_EQ(InputLayer::heard[i].frame, std::get<2>(expected[i])) << i;
  }
  EXPECT_FALSE(game.isFingerDown());
}

// Seconds advanced in the background are dropped, not saved up: after returning, one requested
// frame makes the total 1, not 31. Input is kept instead, and the tap's press and release have
// both been delivered by the end of that frame.
TEST_F(HeadlessHostTest, InTheBackgroundNoFramesRun) {
  HeadlessHost& game = startInputHost();
  game.background();
  game.advanceSeconds(1);
  game.tap({1, 1});
  EXPECT_EQ(Director::instance().getTotalFrames(), 0u);
  game.foreground();
  game.advanceFrames(1);
  EXPECT_EQ(Director::instance().getTotalFrames(), 1u);
  // The queued taps arrive once frames run again.
  ASSERT_EQ(InputLayer::heard.size(), 2u);
}

TEST_F(HeadlessHostTest, RestartKeepsTheSettingsAndStartsAFreshScene) {
  HeadlessHost& game = startInputHost();
  SettingsStore::shared().setInt("kept", 7);
  Scene* first = Director::instance().getRunningScene();
  // A weak handle tells whether the old scene is gone. Comparing raw pointers could not, because
  // the new scene may be allocated at the same address; `first` must not be dereferenced after the
  // restart.
  WeakRef<Scene> firstHandle(first);
  game.advanceFrames(5);
  ASSERT_TRUE(game.restart());
  game.advanceFrames(1);
  EXPECT_FALSE(firstHandle) << "the old game's scene is released";
  EXPECT_NE(Director::instance().getRunningScene(), nullptr);
  // The frame count starts over with the new game: the five frames run before the restart are not
  // included.
  EXPECT_EQ(Director::instance().getTotalFrames(), 1u);
  EXPECT_EQ(SettingsStore::shared().getInt("kept"), 7);
  EXPECT_TRUE(SettingsStore::shared().isOpen());
}

TEST_F(HeadlessHostTest, RecordsLogLines) {
  HeadlessHost& game = startInputHost();
  log("hello %d", 42);
  EXPECT_EQ(game.logLines().back(), "hello 42");
}

// The same corner pixel is read from two kinds of picture. The host's saveFrame() adds the phone's
// banner, while the renderer's saveFrame() holds just what the game drew, so after the banner
// appears the first is grey and the second still black.
TEST_F(HeadlessHostTest, ScreenshotsShowTheBannerStandInWhereCapturesShowTheGame) {
  HeadlessHost& game = startInputHost();
  auto topLeft = [](const std::string& path) {
    SDL_Surface* picture = IMG_Load(path.c_str());
    // This must be an EXPECT, because ASSERT macros return void and cannot be used in a lambda
    // that returns a value. The early return then keeps the null surface from being used.
    EXPECT_NE(picture, nullptr) << path;
    if (!picture) return std::array<int, 3>{};
    Uint8 r = 0, g = 0, b = 0;
    // SDL requires a surface that needs locking to be locked while its pixels are read directly.
    // The read below takes the first 32 bits, so it relies on a picture with four bytes per pixel.
    SDL_LockSurface(picture);
    SDL_GetRGB(*static_cast<const Uint32*>(picture->pixels), picture->format, &r, &g, &b);
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    return std::array<int, 3>{r, g, b};
  };
  const std::string shot = dataDir() + "/shot.png", capture = dataDir() + "/capture.png";
  ASSERT_TRUE(game.saveFrame(shot));
  EXPECT_EQ(topLeft(shot), (std::array<int, 3>{0, 0, 0})) << "no banner yet";

  game.phone().send(R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{}})");
  // These 1.5 s are 45 frames of virtual time, not a real wait. The banner is requested before
  // them and shown after them, and it counts as shown as soon as showAd is sent, with no further
  // frame.
  game.advanceSeconds(1.5);
  game.phone().send(R"({"calling_method_name":"showAd","calling_method_params":{}})");
  ASSERT_TRUE(game.phone().isBannerShown());
  ASSERT_TRUE(game.saveFrame(shot));
  EXPECT_EQ(topLeft(shot), (std::array<int, 3>{232, 232, 232})) << "the banner's band";
  ASSERT_TRUE(game.renderer()->saveFrame(capture));
  EXPECT_EQ(topLeft(capture), (std::array<int, 3>{0, 0, 0})) << "the game's own frame";
}

// The null scene function is harmless because the override returns false without building a scene.
// The host is made directly here, as the result of start() is itself what is checked.
TEST_F(HeadlessHostTest, AnApplicationThatRefusesToStartIsReported) {
  struct Refusing : SceneApplication {
    Refusing() : SceneApplication(nullptr) {}
    bool applicationDidFinishLaunching() override { return false; }
  };
  HeadlessHost game({assetsDir(), dataDir(), [] { return std::make_unique<Refusing>(); }});
  EXPECT_FALSE(game.start());
  EXPECT_FALSE(game.isRunning());
}

// The first step of a path searches the whole tree, while each later step looks at direct children
// only. So "@c" finds the one under "x", but "@a/c" finds nothing because "x" lies between. The
// leading "@" is optional, and an empty step anywhere makes the path fail.
TEST_F(HeadlessHostTest, NodePathsFindTheFirstNameDepthFirstThenDirectChildren) {
  Node* a = nullptr;
  Node* deepC = nullptr;
  Node* bc = nullptr;
  HeadlessHost& game = startHost(SceneApplication::factory([&] {
    Scene* scene = Scene::create();
    a = named("a", scene);
    deepC = named("c", named("x", a));  // found before the later "c" in a depth-first walk
    Node* b = named("b", scene);
    bc = named("c", b);
    named("d", named("y", b));
    return scene;
  }));
  // The table copies the pointers, so it has to come after startHost(), which runs the scene
  // function that fills them in.
  const struct {
    const char* path;
    Node* expected;
  } cases[] = {{"@a", a},         {"a", a},          {"@c", deepC},      {"@b/c", bc},
               {"@a/c", nullptr}, {"@b/d", nullptr}, {"@nope", nullptr}, {"@b//c", nullptr},
               {"@", nullptr},    {"@b/", nullptr},  {"", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(game.findNode(c.path), c.expected) << c.path;
}

// The expected point is (100 + 2 * 10, 50 + 2 * 20) = (120, 90). The child's size has no effect,
// since its anchor already lies at the middle of its box.
TEST_F(HeadlessHostTest, CentreOnScreenIsTheBoundingBoxCentreInWorldSpace) {
  Node* child = nullptr;
  startHost(SceneApplication::factory([&] {
    Scene* scene = Scene::create();
    Node* parent = named("parent", scene, {100, 50});
    parent->setScale(2);
    child = named("child", parent, {10, 20});
    child->setContentSize({30, 40});
    child->setAnchorPoint({0.5f, 0.5f});
    return scene;
  }));
  // Centre in the parent's space is the position (anchor in the middle); the parent doubles it.
  EXPECT_EQ(centreOnScreen(child), Vec2(120, 90));
}

TEST_F(HeadlessHostTest, ShownOnScreenNeedsEveryAncestorVisible) {
  Node* child = nullptr;
  startHost(SceneApplication::factory([&] {
    Scene* scene = Scene::create();
    child = named("child", named("parent", scene));
    return scene;
  }));
  EXPECT_TRUE(engine::isShownWithAncestors(child));
  // Only the parent is hidden; the child's own flag stays on, so the answer has to come from
  // walking up the tree.
  child->getParent()->setVisible(false);
  EXPECT_FALSE(engine::isShownWithAncestors(child));
}

// The layer's full name is probe::InputLayer. A scene whose only child is a plain node has no main
// layer, and the result is an empty string, not the node's class name.
TEST_F(HeadlessHostTest, MainLayerClassNameDropsTheNamespace) {
  startInputHost();
  EXPECT_EQ(mainLayerClassName(Director::instance().getRunningScene()), "InputLayer");
  Scene* plain = Scene::create();
  plain->addChild(Node::create());
  EXPECT_EQ(mainLayerClassName(plain), "");
}

// Each painter keeps its own count with no common interface for it, so the concrete type is tried
// in turn. A renderer of neither type, or none at all, gives -1.
int framesDrawn(const HeadlessHost& host) {
  if (const auto* software = dynamic_cast<const HeadlessRenderer*>(host.renderer()))
    return software->framesDrawn();
  if (const auto* gles = dynamic_cast<const GlesRenderer*>(host.renderer()))
    return gles->framesDrawn();
  return -1;
}

TEST_F(HeadlessHostTest, FramesAreDrawnWhenAskedOrEveryFrameByEitherPainter) {
  const struct {
    const char* what;
    HeadlessDrawing drawing;
    int drawnInThreeFrames;
  } cases[] = {
      {"on demand", {}, 0},
      {"every frame in software", {.everyFrame = true}, 3},
      {"every frame with GLES", {.everyFrame = true, .gles = true}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost& game = startHost(SceneApplication::factory(probe::redSquareScene), {}, c.drawing);
    // When no GLES context can be had, the host does not draw with GLES. The case is then skipped
    // with a message, not failed, so the test also runs on machines without EGL.
    if (game.drawsWithGles() != c.drawing.gles) {
      std::cout << "skipped " << c.what << ": EGL gives no OpenGL ES context here\n";
      continue;
    }
    // The count is taken as a difference, so any frame drawn while the host started does not
    // matter.
    const int before = framesDrawn(game);
    game.advanceFrames(3);
    EXPECT_EQ(framesDrawn(game) - before, c.drawnInThreeFrames);

    // In the on-demand case nothing has been drawn by the three frames above, so a frame is asked
    // for before the pixels are read. Asking does not draw by itself; the next advanced frame
    // does.
    Director::instance().requestFrame();
    game.advanceFrames(1);
    const std::shared_ptr<Picture> frame = game.renderer()->readFrame();
    ASSERT_NE(frame, nullptr);
    // Rows are pitch() bytes apart and each pixel is four bytes in red, green, blue, alpha order.
    // The colours are compared with a tolerance, so the two painters need not agree to the last
    // bit.
    auto at = [&](int x, int y) {
      const uint8_t* p = frame->pixels.data() + std::size_t(y) * frame->pitch() + x * 4;
      return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(colorNear(at(480, 320), kRed));
    EXPECT_TRUE(colorNear(at(100, 100), kBlack));
  }
}

}  // namespace
