// Rendering: pictures and solid colours land on the right pixels of the stretched, y-flipped
// output, with opacity, draw order (local and global z-order), rotation, visibility and the
// scene-change fade; textures are uploaded per renderer; the headless renderer needs no video
// driver and the window renderer shows and saves what it drew.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Checks the mapping from design points to output pixels with one sprite, probing both inside its
// edges and just beyond them.
TEST_F(RenderTest, PictureLandsOnTheStretchedAndFlippedOutput) {
  Scene* scene = runScene();
  Sprite* sprite = Sprite::create(writePicture("red.png", 100, 100, kRed));
  sprite->setPosition(200, 500);  // upper left of the design area
  scene->addChild(sprite);
  drawFrame();

  // Design (200, 500) is output pixel (100, 70): half size, y measured from the top.
  EXPECT_TRUE(colorNear(renderer_->pixelAt(100, 70), kRed));
  // The sprite spans 150..250 by 450..550, so these two points lie 5 inside opposite corners.
  EXPECT_TRUE(colorNear(pixelAtDesign({155, 455}), kRed));
  EXPECT_TRUE(colorNear(pixelAtDesign({245, 545}), kRed));
  EXPECT_TRUE(colorNear(pixelAtDesign({200, 140}), kBlack));  // mirrored: no flip bug
  // Ten points beyond the right edge, and on the next line ten above the top edge, so a picture
  // drawn too large fails.
  EXPECT_TRUE(colorNear(pixelAtDesign({260, 500}), kBlack));
  EXPECT_TRUE(colorNear(pixelAtDesign({200, 560}), kBlack));
}

// Draws a picture with four differently coloured quadrants and reads one pixel from each, so a
// mirrored or wrongly turned picture cannot pass as the right one.
TEST_F(RenderTest, PicturesKeepTheirOrientationUprightFlippedAndTurned) {
  struct Case {
    const char* name;
    bool flippedX;
    float rotation;
    // Colours seen at the top left, top right, bottom left and bottom right of the sprite.
    Color4B seen[4];
  };
  // The flip applies before the rotation. Flipping gives green, red over white, blue; a clockwise
  // quarter turn then moves the lower left to the upper left, giving white, green over blue, red.
  // Turning first would give red, blue over green, white instead.
  const std::vector<Case> cases = {
      {"upright", false, 0, {kRed, kGreen, kBlue, kWhite}},
      {"flipped", true, 0, {kGreen, kRed, kWhite, kBlue}},
      {"half turn", false, 180, {kWhite, kBlue, kGreen, kRed}},
      {"quarter turn clockwise", false, 90, {kBlue, kRed, kWhite, kGreen}},
      {"quarter turn anticlockwise", false, -90, {kGreen, kWhite, kRed, kBlue}},
      {"flipped quarter turn", true, 90, {kWhite, kGreen, kBlue, kRed}},
  };
  const std::string picture = writeQuadrants("quadrants.png", 80, 80, kRed, kGreen, kBlue, kWhite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    Sprite* sprite = Sprite::create(picture);
    sprite->setPosition(480, 320);
    sprite->setFlippedX(c.flippedX);
    sprite->setRotation(c.rotation);
    scene->addChild(sprite);
    drawFrame();
    // The sprite is 80 wide and centred on (480, 320), so an offset of 20 hits the middle of each
    // quadrant, away from blended edges. Larger y is higher up, so 340 is the upper row.
    EXPECT_TRUE(colorNear(pixelAtDesign({460, 340}), c.seen[0]));
    EXPECT_TRUE(colorNear(pixelAtDesign({500, 340}), c.seen[1]));
    EXPECT_TRUE(colorNear(pixelAtDesign({460, 300}), c.seen[2]));
    EXPECT_TRUE(colorNear(pixelAtDesign({500, 300}), c.seen[3]));
  }
}

TEST_F(RenderTest, OpacityAndTintBlendOverWhatIsBelow) {
  struct Case {
    const char* name;
    bool textured;
    Color4B tint;
    uint8_t opacity;
    uint8_t parentOpacity;
    Color4B expected;  // over black
  };
  // Opacities multiply down the tree: 128 under a parent of 128 gives 128 * 128 / 255, about 64.
  // Over black the shown channel equals that product, which makes the expected colours easy to
  // read off.
  const std::vector<Case> cases = {
      {"opaque picture", true, kWhite, 255, 255, kWhite},
      {"tinted picture", true, kRed, 255, 255, kRed},
      {"half opacity", true, kWhite, 128, 255, {128, 128, 128, 255}},
      {"cascaded opacity", true, kWhite, 128, 128, {64, 64, 64, 255}},
      {"transparent", true, kWhite, 0, 255, kBlack},
      {"solid colour", false, kBlue, 255, 255, kBlue},
      {"half solid colour", false, kBlue, 128, 255, {0, 0, 128, 255}},
  };
  const std::string white = writePicture("white.png", 64, 64, kWhite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setOpacity(c.parentOpacity);
    scene->addChild(parent);
    Node* shown;
    // A sprite takes its colour as a tint over a white picture, while the quad has it as its own
    // fill. Both paths must give the same blending.
    if (c.textured) {
      Sprite* sprite = Sprite::create(white);
      sprite->setColor(c.tint);
      shown = sprite;
    } else {
      shown = ColorQuad::create(c.tint, {64, 64});
    }
    shown->setOpacity(c.opacity);
    shown->setPosition(480, 320);
    parent->addChild(shown);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), c.expected));
  }
}

// Global z-order decides first and local order only among equals, with the later sibling on top
// when both match.
TEST_F(RenderTest, DrawOrderFollowsLocalThenGlobalZOrder) {
  // Red and blue overlap at the centre; each case builds them and names the colour on top.
  struct Case {
    const char* name;
    std::function<void(Scene*, Node* red, Node* blue)> build;
    Color4B onTop;
  };
  const std::vector<Case> cases = {
      {"later sibling on top",
       [](Scene* s, Node* red, Node* blue) {
         s->addChild(red);
         s->addChild(blue);
       },
       kBlue},
      {"higher local z on top",
       [](Scene* s, Node* red, Node* blue) {
         s->addChild(red, 1);
         s->addChild(blue, 0);
       },
       kRed},
      {"global z lifts a child above a higher sibling subtree",
       [](Scene* s, Node* red, Node* blue) {
         // By local order alone blue would win, since its z of 10 is above the 0 of the branch
         // holding red. The global value on red overrides that.
         Node* low = Node::create();
         s->addChild(low, 0);
         low->addChild(red);
         red->setGlobalZOrder(1);
         s->addChild(blue, 10);
       },
       kRed},
      {"negative global z goes below",
       [](Scene* s, Node* red, Node* blue) {
         s->addChild(red);
         s->addChild(blue);
         blue->setGlobalZOrder(-1);
       },
       kRed},
      {"global z of a parent carries its children",
       [](Scene* s, Node* red, Node* blue) {
         // The local values favour red, 5 against -5. Blue has no global value of its own and wins
         // only because its parent's value of 2 reaches it.
         Node* lifted = Node::create();
         lifted->setGlobalZOrder(2);
         s->addChild(lifted, -5);
         lifted->addChild(blue);
         s->addChild(red, 5);
       },
       kBlue},
  };
  const std::string redPicture = writePicture("red.png", 80, 80, kRed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    Sprite* red = Sprite::create(redPicture);  // textured and solid commands interleave
    ColorQuad* blue = ColorQuad::create(kBlue, {80, 80});
    // Red spans 430..510 and blue 450..530, so 480 lies in the overlap, 440 in red alone and 520
    // in blue alone. The two outer probes show that both were drawn, whichever is on top.
    red->setPosition(470, 320);
    blue->setPosition(490, 320);
    c.build(scene, red, blue);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), c.onTop));
    EXPECT_TRUE(colorNear(pixelAtDesign({440, 320}), kRed));
    EXPECT_TRUE(colorNear(pixelAtDesign({520, 320}), kBlue));
  }
}

// The rotation is set on the parent only, so the bar turns because it inherits the transform.
TEST_F(RenderTest, RotatedChildTurnsClockwiseAroundItsParent) {
  Scene* scene = runScene();
  Node* pivot = Node::create();
  pivot->setPosition(480, 320);
  pivot->setRotation(45);
  scene->addChild(pivot);
  Sprite* bar = Sprite::create(writePicture("bar.png", 200, 16, kGreen));
  bar->setPosition(0, 0);
  pivot->addChild(bar);
  drawFrame();

  // Clockwise on screen: the right half of the bar now points down and to the right.
  EXPECT_TRUE(colorNear(pixelAtDesign({480 + 56, 320 - 56}), kGreen));
  EXPECT_TRUE(colorNear(pixelAtDesign({480 - 56, 320 + 56}), kGreen));
  // The first point would be green if the bar turned anticlockwise, the second if it did not turn
  // at all.
  EXPECT_TRUE(colorNear(pixelAtDesign({480 + 56, 320 + 56}), kBlack));
  EXPECT_TRUE(colorNear(pixelAtDesign({480 + 80, 320}), kBlack));
}

TEST_F(RenderTest, InvisibleNodesAndTheirChildrenAreNotDrawn) {
  Scene* scene = runScene();
  // The red background covers the whole design area, so a hidden quad that was drawn would show as
  // blue or green on top of it.
  scene->addChild(ColorQuad::create(kRed, {960, 640}));
  ColorQuad* hidden = ColorQuad::create(kBlue, {100, 100});
  hidden->setPosition(200, 320);
  hidden->setVisible(false);
  scene->addChild(hidden);
  Node* hiddenParent = Node::create();
  // The child below stays visible itself; only the parent's flag keeps it off the screen.
  hiddenParent->setVisible(false);
  scene->addChild(hiddenParent);
  ColorQuad* child = ColorQuad::create(kGreen, {100, 100});
  child->setPosition(700, 320);
  hiddenParent->addChild(child);
  // Centres the red background, which was added first and so is the front child. Adding a node
  // with a lower z-order before this line could move a different one.
  scene->getChildren().front()->setPosition(480, 320);
  drawFrame();

  EXPECT_TRUE(colorNear(pixelAtDesign({200, 320}), kRed));
  EXPECT_TRUE(colorNear(pixelAtDesign({700, 320}), kRed));
}

// Puts a red cover with extreme geometry over a green square. A refused cover must leave the
// square in the same command untouched and be logged once.
TEST_F(RenderTest, TrianglesFarOutsideOrNotFiniteAreLeftOutAndTheRestIsDrawn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vec2 position;
    float scaleY;
    bool drawn;  // the red cover is drawn over the green square
  };
  // The first case stretches 640 points by about 3.4 million, to over two billion. The last is the
  // control: 7000 points centred on 480 run from -3020 to 3980, far off both sides of the output,
  // and must still be drawn.
  const Case cases[] = {
      {"squeezed by a banner of 2147483647 pixels", {480, 320}, -3355442.25f, false},
      {"scaled to infinity", {480, 320}, inf, false},
      {"at NaN", {nan, 320}, 1, false},
      {"at infinity", {480, -inf}, 1, false},
      {"a trillion points away", {1e12f, 320}, 1, false},
      {"wide but within four screens", {480, 320}, 1, true},
  };
  for (const Case& c : cases) {
    runScene();
    drawFrame();  // a clean frame in between, so each case may log again
    std::vector<std::string> logs;
    // The sink writes into the local list by reference, so it has to be removed before that list
    // goes out of scope at the end of the iteration.
    const int sink = addLogSink([&](const std::string& line) { logs.push_back(line); });
    Scene* scene = runScene();
    ColorQuad* green = ColorQuad::create(kGreen, {100, 100});
    green->setPosition(200, 320);
    scene->addChild(green);
    // Untextured like the green square, so both share one draw command.
    ColorQuad* cover = ColorQuad::create(kRed, {7000, 640});
    cover->setPosition(c.position);
    cover->setScaleY(c.scaleY);
    scene->addChild(cover);
    drawFrame();
    // A second frame with the same bad geometry shows that the message is not repeated.
    drawFrame();
    removeLogSink(sink);

    EXPECT_TRUE(colorNear(pixelAtDesign({200, 320}), c.drawn ? kRed : kGreen)) << c.name;
    // Counts only the renderer's refusal lines, so unrelated log output during the two frames does
    // not matter.
    const auto refusals = std::count_if(logs.begin(), logs.end(), [](const std::string& line) {
      return line.starts_with("RENDER: ") && line.ends_with("their triangles are not drawn");
    });
    EXPECT_EQ(refusals, c.drawn ? 0 : 1) << c.name << ": logged once, not every frame";
  }
}

// Follows one scene change through three stages: partly faded out, black at the swap, and fully
// faded in.
TEST_F(RenderTest, FadeDarkensTheFrameDuringASceneChange) {
  Scene* first = runScene();
  ColorQuad* white = ColorQuad::create(kWhite, {960, 640});
  white->setPosition(480, 320);
  first->addChild(white);
  drawFrame();
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kWhite));

  Scene* second = Scene::create();
  ColorQuad* green = ColorQuad::create(kGreen, {960, 640});
  green->setPosition(480, 320);
  second->addChild(green);

  // The one second covers both halves: 0.5 s of fading out and 0.5 s of fading in, or 15 frames
  // each.
  Director::instance().replaceScene(second, 1.0);
  for (int i = 0; i < 6; ++i) drawFrame();  // 0.2 s into the 0.5 s fade-out
  // After 0.2 of 0.5 s the opacity should be near 255 * 0.4 = 102. The wide bounds only ensure
  // that the fade is clearly under way, and the exact value read here sets the expected colour.
  const uint8_t fade = Director::instance().getFadeOpacity();
  ASSERT_GT(fade, 50);
  ASSERT_LT(fade, 200);
  // Black at opacity f over white leaves 255 - f in each channel, for instance 153 for a fade of
  // 102.
  const uint8_t shown = static_cast<uint8_t>(255 - fade);
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), {shown, shown, shown, 255}));

  for (int i = 0; i < 9; ++i) drawFrame();  // swapped, fully black
  EXPECT_EQ(Director::instance().getRunningScene(), second);
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kBlack));
  // The remaining half second takes the black away again and ends the transition.
  for (int i = 0; i < 15; ++i) drawFrame();
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kGreen));
}

TEST_F(RenderTest, HeadlessDrawsOnDemandWithoutAVideoDriver) {
  // Clears any driver choice inherited from the environment, so the test does not depend on a
  // dummy driver being selected.
  unsetenv("SDL_VIDEODRIVER");
  Scene* scene = runScene();
  Sprite* sprite = Sprite::create(writePicture("red.png", 40, 40, kRed));
  sprite->setPosition(480, 320);
  scene->addChild(sprite);

  // A frame without a request runs but draws nothing, even though the scene is new. Only
  // drawFrame, which asks first, raises the count.
  Director::instance().mainLoop();
  EXPECT_EQ(renderer_->framesDrawn(), 0);
  drawFrame();
  EXPECT_EQ(renderer_->framesDrawn(), 1);
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kRed));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// A saved frame is an ordinary file: readable by others under the usual mask, private under a
// private one (the temporary file it is written through is private until it is complete).
TEST_F(RenderTest, SavedFramesTakeTheModeTheFileCreationMaskAllows) {
  runScene();
  drawFrame();
  const mode_t before = umask(022);
  for (const auto& [mask, mode] : {std::pair{mode_t(022), 0644u}, std::pair{mode_t(077), 0600u}}) {
    umask(mask);
    const std::string path = (dir_ / ("frame" + std::to_string(mode) + ".png")).string();
    ASSERT_TRUE(renderer_->saveFrame(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode) << "mask " << std::oct << mask;
  }
  umask(before);
}

TEST_F(RenderTest, EachRendererUploadsItsOwnCopyAndOutlivedTexturesAreSafe) {
  Scene* scene = runScene();
  Ref<Sprite> sprite = Sprite::create(writePicture("red.png", 40, 40, kRed));
  sprite->setPosition(480, 320);
  scene->addChild(sprite);
  drawFrame();
  EXPECT_FALSE(sprite->getTexture()->pixelsReady()) << "held once: by the upload alone";

  // A second renderer must not draw with the first one's upload, nor may the texture outliving
  // the first renderer touch that renderer's freed copy. It draws from the pixels decoded again.
  renderer_ = HeadlessRenderer::create(kOutputWidth, kOutputHeight);
  Director::instance().setRenderer(renderer_.get());
  drawFrame();
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kRed));

  auto other = HeadlessRenderer::create(kOutputWidth, kOutputHeight);
  Director::instance().setRenderer(other.get());
  drawFrame();
  Director::instance().setRenderer(renderer_.get());
  drawFrame();
  EXPECT_TRUE(colorNear(other->pixelAt(240, 160), kRed));
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kRed));

  Director::instance().reset();
  TextureCache::instance().removeAllTextures();
  sprite.reset();  // the texture goes now, after one of its renderers
}

// A renderer drawing every frame keeps its uploads with the textures, which stay kept beneath
// the texture cache: a screen coming back after another finds its pictures uploaded.
TEST_F(RenderTest, AScreenComingBackFindsItsPicturesUploaded) {
  renderer_ = HeadlessRenderer::create(kOutputWidth, kOutputHeight, HeadlessRenderer::Uploads::Kept,
                                       HeadlessRenderer::Frames::EveryFrame);
  Director::instance().setRenderer(renderer_.get());
  const std::string red = writePicture("red.png", 40, 40, kRed);
  auto showRed = [&red] {
    TextureCache::instance().removeAllTextures();  // as every screen does when it is built
    Scene* scene = runScene();
    Sprite* sprite = Sprite::create(red);
    sprite->setPosition(480, 320);
    scene->addChild(sprite);
    Director::instance().mainLoop();
    return sprite->getTexture();
  };
  Texture* first = showRed();
  const TextureUpload* upload = first->backend().get();
  ASSERT_NE(upload, nullptr);

  TextureCache::instance().removeAllTextures();
  runScene();  // another screen; the first one goes
  Director::instance().mainLoop();
  EXPECT_EQ(showRed(), first);
  EXPECT_EQ(first->backend().get(), upload) << "not uploaded again";
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kRed));
}

// The pictures a screen has asked for are uploaded after the frames that come before its first,
// up to 4 MiB of pixels a frame, as soon as they are decoded.
TEST_F(RenderTest, AScreensPicturesAreUploadedAheadAFewMiBAFrame) {
  renderer_ = HeadlessRenderer::create(kOutputWidth, kOutputHeight, HeadlessRenderer::Uploads::Kept,
                                       HeadlessRenderer::Frames::EveryFrame);
  Director::instance().setRenderer(renderer_.get());
  runScene();
  std::vector<Ref<Texture>> asked;  // 3.05 MiB each
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    asked.emplace_back(TextureCache::instance().addImage(writePicture(name, 1000, 800, kBlue)));
  }
  TextureCache::instance().finishDecoding();
  auto uploaded = [&asked] {
    return std::count_if(asked.begin(), asked.end(), [](const Ref<Texture>& t) {
      return t->backend() != nullptr && !t->pixelsReady();
    });
  };
  EXPECT_EQ(uploaded(), 0);
  Director::instance().mainLoop();
  EXPECT_EQ(uploaded(), 2) << "the second takes the frame past 4 MiB";
  Director::instance().mainLoop();
  EXPECT_EQ(uploaded(), 3);
}

// A renderer that draws now and then uploads each picture for its commands only: the frame is
// the same, with pictures alternating in draw order, and no texture keeps a copy afterwards, so
// the decoded pixels stay.
TEST_F(RenderTest, UploadsForOneDrawOnlyDrawTheSameFrameAndKeepNoCopy) {
  renderer_ =
      HeadlessRenderer::create(kOutputWidth, kOutputHeight, HeadlessRenderer::Uploads::PerDraw);
  Director::instance().setRenderer(renderer_.get());
  Scene* scene = runScene();
  const std::string red = writePicture("red.png", 100, 100, kRed);
  const std::string green = writePicture("green.png", 100, 100, kGreen);
  // red, then green over it, then red again over the green: three commands, two textures.
  const struct {
    const std::string& picture;
    float x;
  } sprites[] = {{red, 400}, {green, 450}, {red, 500}};
  std::vector<Sprite*> made;
  for (const auto& [picture, x] : sprites) {
    made.push_back(Sprite::create(picture));
    made.back()->setPosition(x, 320);
    scene->addChild(made.back());
  }
  drawFrame();
  drawFrame();  // the second frame uploads again

  EXPECT_TRUE(colorNear(pixelAtDesign({360, 320}), kRed));
  EXPECT_TRUE(colorNear(pixelAtDesign({430, 320}), kGreen));
  EXPECT_TRUE(colorNear(pixelAtDesign({540, 320}), kRed));
  for (Sprite* sprite : made) {
    EXPECT_EQ(sprite->getTexture()->backend(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->pixelsReady()) << "no upload kept: the pixels stay";
  }
}

TEST_F(RenderTest, WindowRendererShowsAndSavesTheFrame) {
  // SDL's dummy driver lets the video subsystem start and create a window on a machine without a
  // display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window =
      SDL_CreateWindow("test", 0, 0, kOutputWidth, kOutputHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    // Lives in an inner scope so that it is destroyed before the window it draws to.
    auto windowRenderer = SdlRenderer::create(window);
    ASSERT_NE(windowRenderer, nullptr);
    // This is what lets the plain mainLoop call below draw, where the headless renderer would wait
    // for a request.
    EXPECT_TRUE(windowRenderer->rendersEveryFrame());
    EXPECT_EQ(windowRenderer->width(), kOutputWidth);
    Director::instance().setRenderer(windowRenderer.get());
    Scene* scene = runScene();
    Sprite* sprite = Sprite::create(writePicture("red.png", 100, 100, kRed));
    sprite->setPosition(200, 500);
    scene->addChild(sprite);
    Director::instance().mainLoop();  // no request needed

    const std::string saved = (dir_ / "window.png").string();
    // Reads the frame back through a saved PNG, which checks the drawing and the saving together.
    ASSERT_TRUE(windowRenderer->saveFrame(saved));
    SDL_Surface* loaded = IMG_Load(saved.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded surface may have another layout; after conversion the bytes of each pixel are
    // red, green, blue and alpha in that order.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, kOutputWidth);
    EXPECT_EQ(picture->h, kOutputHeight);
    const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
    // Row 70, column 100 is design point (200, 500), the sprite's centre. Rows are stepped by
    // pitch, since a surface may pad them beyond width * 4 bytes.
    const uint8_t* red = pixels + 70 * picture->pitch + 100 * 4;
    EXPECT_TRUE(colorNear({red[0], red[1], red[2], red[3]}, kRed));
    SDL_FreeSurface(picture);

    // Releases the scene while the window renderer still exists, then points the director back at
    // the fixture's renderer so that it keeps no pointer to the one about to be destroyed.
    Director::instance().reset();
    Director::instance().setRenderer(renderer_.get());
  }
  // The window goes after its renderer and before the video subsystem that owns it.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
