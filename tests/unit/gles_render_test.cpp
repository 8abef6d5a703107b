// The GLES painter on an off-screen context (Mesa's software rasteriser where there is no GPU):
// the renderer test scenes come out as the software painter draws them, textures are uploaded
// once and shaders compiled once, consecutive quads of one texture are one draw call, a lost
// context is restored without touching the scene, and captures work.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/screen_capture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
#include "render_fixture.h"
#include "support/painter_comparison.h"

namespace engine {
namespace {

// Keeps a GLES painter beside the software painter of RenderTest, both at the same output size, so
// that one scene can be drawn by each and compared pixel by pixel. Tests that need the GLES
// painter in the normal frame loop hand it to the director themselves.
class GlesRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    std::string why;
    // The skip leaves SetUp before gles_ is made. TearDown still runs then, and resetting the
    // empty pointer does nothing.
    if (!sharedOffscreenContext(&why)) GTEST_SKIP() << "no EGL context: " << why;
    gles_ = makeGles();
    ASSERT_NE(gles_, nullptr);
  }

  void TearDown() override {
    gles_.reset();  // its textures go while their context is current
    RenderTest::TearDown();
  }

  static std::unique_ptr<GlesRenderer> makeGles() {
    return GlesRenderer::create(kOutputWidth, kOutputHeight, GlesRenderer::Target::OffScreen,
                                GlesRenderer::Frames::OnDemand);
  }

  // Both painters draw the running scene; the differing pixel count is printed as the figure.
  void expectPaintersAgree(const std::string& what) {
    // The bound below is an integer division: a frame of 480 x 320 has 153600 pixels and may have
    // 76 unexplained ones. Differences on edges are printed but not limited.
    const PainterDifference d = comparePainters(*renderer_, *gles_);
    std::cout << "[ figure ] " << what << ": " << d.differing << " of " << d.pixels
              << " pixels differ, " << d.beyondEdges
              << " beyond an edge (largest channel difference " << d.worstChannel << ")\n";
    // Only edge pixels may fall on the other side of a rasteriser's rule.
    EXPECT_LE(d.beyondEdges, d.pixels / 2000) << what;
  }

  std::vector<uint32_t> glesFrame() const {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kOutputWidth) * kOutputHeight);
    gles_->copyArgbPixels(pixels.data());
    return pixels;
  }

  std::unique_ptr<GlesRenderer> gles_;
};

TEST_F(GlesRenderTest, RendererScenesMatchTheSoftwarePainter) {
  // Four different corners make a mirrored or turned picture recognisable; a plain square would
  // look the same after a quarter turn.
  const std::string quadrants =
      writeQuadrants("quadrants.png", 80, 80, kRed, kGreen, kBlue, kWhite);
  const std::string white = writePicture("white.png", 64, 64, kWhite);
  const std::string bar = writePicture("bar.png", 200, 16, kGreen);
  const std::string glass = writePicture("glass.png", 64, 64, {40, 200, 90, 128});
  struct Case {
    const char* name;
    std::function<void(Scene*)> build;
  };
  // The builders capture the picture paths by reference, so they may run only while this test's
  // locals exist.
  const std::vector<Case> cases = {
      {"colour, tint and cascaded opacity",
       [&](Scene* s) {
         Node* parent = Node::create();
         parent->setOpacity(128);
         s->addChild(parent);
         const Color4B tints[] = {kWhite, kRed, {200, 120, 40, 255}};
         // Opacities run 255, 195, 135. The third sprite hangs under the parent of opacity 128,
         // which leaves it about 135 * 128 / 255 = 68.
         for (int i = 0; i < 3; ++i) {
           Sprite* sprite = Sprite::create(white);
           sprite->setColor(tints[i]);
           sprite->setOpacity(static_cast<uint8_t>(255 - 60 * i));
           sprite->setPosition(200 + 150 * i, 200);
           (i == 2 ? parent : s)->addChild(sprite);
         }
         Sprite* translucent = Sprite::create(glass);  // the picture's own alpha
         translucent->setPosition(650, 400);
         s->addChild(translucent);
         ColorQuad* solid = ColorQuad::create({0, 0, 255, 128}, {120, 90});
         solid->setPosition(800, 200);
         s->addChild(solid);
       }},
      {"local and global z-order",
       [&](Scene* s) {
         // The three squares overlap, so a wrong order shows. Global order outranks local order:
         // green (-1) comes first despite its local 20, then blue, and red (1) last although its
         // parent has the lowest local order.
         Node* low = Node::create();
         s->addChild(low, 0);
         Sprite* red = Sprite::create(white);
         red->setColor(kRed);
         red->setPosition(470, 320);
         red->setGlobalZOrder(1);
         low->addChild(red);
         ColorQuad* blue = ColorQuad::create(kBlue, {80, 80});
         blue->setPosition(490, 320);
         s->addChild(blue, 10);
         ColorQuad* under = ColorQuad::create(kGreen, {80, 80});
         under->setPosition(500, 300);
         under->setGlobalZOrder(-1);
         s->addChild(under, 20);
       }},
      {"flipped and turned pictures",
       [&](Scene* s) {
         const float turns[] = {0, 90, 180, -90};
         // The two quarter turns are also flipped, which exposes a painter that applies flip and
         // rotation in the wrong order.
         for (int i = 0; i < 4; ++i) {
           Sprite* sprite = Sprite::create(quadrants);
           sprite->setPosition(150 + 220 * i, 320);
           sprite->setRotation(turns[i]);
           sprite->setFlippedX(i % 2 == 1);
           s->addChild(sprite);
         }
       }},
      {"rotated child",
       [&](Scene* s) {
         // The child's offset turns and grows with the pivot, while its own angle adds to it: 45 -
         // 20 = 25 degrees in all, at 1.5 times the size.
         Node* pivot = Node::create();
         pivot->setPosition(480, 320);
         pivot->setRotation(45);
         pivot->setScale(1.5f);
         s->addChild(pivot);
         Sprite* child = Sprite::create(bar);
         child->setPosition(30, 10);
         child->setRotation(-20);
         pivot->addChild(child);
       }},
      {"geometry far outside or not finite beside a drawn picture",
       [&](Scene* s) {
         Sprite* shown = Sprite::create(white);
         shown->setPosition(480, 320);
         s->addChild(shown);
         // Each of these quads is as large as the whole design area, so a painter that pulled a
         // bad position back into view would cover the white picture.
         const Vec2 wild[] = {{std::numeric_limits<float>::quiet_NaN(), 320}, {1e12f, 320}};
         for (Vec2 at : wild) {
           ColorQuad* cover = ColorQuad::create(kRed, {960, 640});
           cover->setPosition(at);
           s->addChild(cover);
         }
         ColorQuad* squeezed = ColorQuad::create(kBlue, {960, 640});
         squeezed->setPosition(480, 320);
         // The height becomes 640 * 3355442.25 = 2147483040, just below 2^31, and the negative
         // sign also turns the quad over. Its corners are finite but strain integer coordinates.
         squeezed->setScaleY(-3355442.25f);
         s->addChild(squeezed);
       }},
      {"invisible nodes",
       [&](Scene* s) {
         ColorQuad* back = ColorQuad::create(kRed, {960, 640});
         back->setPosition(480, 320);
         s->addChild(back);
         ColorQuad* hidden = ColorQuad::create(kBlue, {100, 100});
         hidden->setPosition(200, 320);
         hidden->setVisible(false);
         s->addChild(hidden);
         // The child's own flag stays visible, so it is kept out only if hiding a parent hides
         // what is under it.
         Node* hiddenParent = Node::create();
         hiddenParent->setVisible(false);
         s->addChild(hiddenParent);
         hiddenParent->addChild(Sprite::create(white));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    c.build(scene);
    expectPaintersAgree(c.name);
  }
}

TEST_F(GlesRenderTest, BothPaintersFilterAScaledPictureLinearly) {
  // Two by two texels stretched forty times: between texel centres each painter blends the
  // colours; nearest sampling would give one of the four colours there.
  Scene* scene = runScene();
  // The result is 80 x 80 around the centre, with the texel centres 20 units to each side. The
  // sampled middle is where all four meet, so linear filtering gives an even mix there.
  Sprite* sprite = Sprite::create(writeQuadrants("tiny.png", 2, 2, kRed, kGreen, kBlue, kWhite));
  sprite->setPosition(480, 320);
  sprite->setScale(40);
  scene->addChild(sprite);
  drawFrame();
  const Color4B middle = pixelAtDesign({480, 320});
  for (Color4B texel : {kRed, kGreen, kBlue, kWhite}) {
    EXPECT_FALSE(colorNear(middle, texel, 40)) << "software painter";
  }
  expectPaintersAgree("a picture scaled forty times");  // draws the GLES frame too
  const uint32_t glesMiddle =
      glesFrame()[static_cast<std::size_t>(kOutputHeight / 2) * kOutputWidth + kOutputWidth / 2];
  // A pixel word holds alpha, red, green and blue from the top byte down. Each cast keeps the low
  // byte after the shift, so the shift by 16 gives red.
  const Color4B glesColour{static_cast<uint8_t>(glesMiddle >> 16),
                           static_cast<uint8_t>(glesMiddle >> 8), static_cast<uint8_t>(glesMiddle),
                           255};
  for (Color4B texel : {kRed, kGreen, kBlue, kWhite}) {
    EXPECT_FALSE(colorNear(glesColour, texel, 40)) << "GLES painter";
  }
}

// Checks the yardstick used by the other tests: it has to forgive filtering at edges without
// forgiving a misplaced or miscoloured shape. It works on plain pixel arrays, so it needs neither
// the fixture nor a context.
TEST(PainterComparisonTest, ABlendOnAnEdgeIsExplainedAMovedOrRecolouredSquareIsNot) {
  // A 40 x 40 frame, black with a white 10 x 10 square at (15, 15).
  constexpr int kSide = 40;
  // The edge colour goes into the column left of the square, column 14 when left is 15, so left
  // must be at least 1. Passing the background colour leaves no visible edge.
  auto frame = [](int left, uint32_t colour, uint32_t edge) {
    std::vector<uint32_t> pixels(kSide * kSide, 0xFF000000u);
    for (int y = 15; y < 25; ++y) {
      for (int x = left; x < left + 10; ++x) pixels[y * kSide + x] = colour;
      pixels[y * kSide + left - 1] = edge;  // what a filter leaves beside the square
    }
    return pixels;
  };
  const std::vector<uint32_t> square = frame(15, 0xFFFFFFFFu, 0xFF000000u);
  // Moving the square from 15 to 16 changes columns 15 and 25, both at an edge. Moving it to 20
  // changes 15 to 19 and 25 to 29, which reaches too far for an edge to explain.
  const struct {
    const char* what;
    std::vector<uint32_t> other;
    bool explained;
  } cases[] = {
      {"a grey blend on the left edge", frame(15, 0xFFFFFFFFu, 0xFF808080u), true},
      {"the square a pixel to the right", frame(16, 0xFFFFFFFFu, 0xFF000000u), true},
      {"the square five pixels to the right", frame(20, 0xFFFFFFFFu, 0xFF000000u), false},
      {"the square red", frame(15, 0xFFFF0000u, 0xFF000000u), false},
  };
  for (const auto& c : cases) {
    const PainterDifference d = compareFrames(square, c.other, kSide);
    EXPECT_EQ(d.beyondEdges == 0, c.explained) << c.what << ": " << d.beyondEdges;
  }
}

TEST_F(GlesRenderTest, APictureThatCannotBeDecodedDrawsAsNothingInBothPainters) {
  Scene* scene = runScene();
  writePicture("whole.png", 100, 100, kRed);
  std::ifstream in(dir_ / "whole.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), {});
  // The closing chunk of a PNG takes 12 bytes, so cutting 30 also removes part of what stands
  // before it.
  std::ofstream(dir_ / "cut.png", std::ios::binary) << png.substr(0, png.size() - 30);
  Sprite* sprite = Sprite::create("cut.png");  // the header is sound: decoding fails later
  sprite->setPosition(480, 320);
  scene->addChild(sprite);
  drawFrame();
  EXPECT_TRUE(colorNear(pixelAtDesign({480, 320}), kBlack));
  expectPaintersAgree("a picture that cannot be decoded");
  // Decoding is finished first so that whatever it posts is already queued when the queue is
  // drained. Only then is the miss count final, and it must be one although two painters drew the
  // picture.
  TextureCache::instance().finishDecoding();
  MainThreadQueue::instance().drain();
  ASSERT_EQ(StrictMode::misses().size(), 1u);
  EXPECT_EQ(StrictMode::misses()[0].reason, "the file ends early");
  StrictMode::clearMisses();
}

TEST_F(GlesRenderTest, FadeMidwayMatchesTheSoftwarePainter) {
  Scene* first = runScene();
  ColorQuad* white = ColorQuad::create(kWhite, {960, 640});
  white->setPosition(480, 320);
  first->addChild(white);
  Scene* second = Scene::create();
  Director::instance().replaceScene(second, 1.0);
  for (int i = 0; i < 6; ++i) Director::instance().mainLoop();
  // The bounds make sure the fade is really partial; near either extreme, a painter that ignored
  // it or covered everything could pass.
  ASSERT_GT(Director::instance().getFadeOpacity(), 50);
  ASSERT_LT(Director::instance().getFadeOpacity(), 200);
  expectPaintersAgree("the fade mid-way");
  // The black fade lies over white, so what remains is its complement: an opacity of 100 leaves
  // 155 in each channel.
  const uint8_t shown = static_cast<uint8_t>(255 - Director::instance().getFadeOpacity());
  const uint32_t centre = glesFrame()[160 * kOutputWidth + 240];
  EXPECT_TRUE(colorNear({uint8_t(centre >> 16), uint8_t(centre >> 8), uint8_t(centre), 255},
                        {shown, shown, shown, 255}));
}

TEST_F(GlesRenderTest, TexturesUploadOnceShadersCompileOnceAndOneTextureRunIsOneCall) {
  const std::string a = writePicture("a.png", 32, 32, kRed);
  const std::string b = writePicture("b.png", 32, 32, kBlue);
  struct Case {
    const char* name;
    std::function<void(Scene*)> build;
    int drawCalls;
  };
  // Each sprite gets its own position and angle, so the expected counts also show that differing
  // transforms do not split a run.
  auto row = [](Scene* s, const std::string& picture, int count, float y, float globalZ = 0) {
    for (int i = 0; i < count; ++i) {
      Sprite* sprite = Sprite::create(picture);
      sprite->setPosition(40.0f + 40 * i, y);
      sprite->setRotation(10.0f * i);
      sprite->setGlobalZOrder(globalZ);
      s->addChild(sprite);
    }
  };
  const std::vector<Case> cases = {
      {"twenty sprites of one picture", [&](Scene* s) { row(s, a, 20, 100); }, 1},
      {"a run broken by another picture",
       [&](Scene* s) {
         row(s, a, 10, 100);
         row(s, b, 1, 200);
         row(s, a, 5, 300);
       },
       3},
      {"global z brings the runs together",
       [&](Scene* s) {
         // The single blue sprite moves behind both red rows in drawing order, which leaves one
         // run of 15 red sprites and one of blue: two calls instead of three.
         row(s, a, 10, 100);
         row(s, b, 1, 200, 1);
         row(s, a, 5, 300);
       },
       2},
      {"solid colour between pictures",
       [&](Scene* s) {
         row(s, a, 3, 100);
         s->addChild(ColorQuad::create(kGreen, {50, 50}));
         row(s, b, 3, 300);
       },
       3},
  };
  Director::instance().setRenderer(gles_.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build(runScene());
    // The count is compared after three frames with the calls of one, so drawCalls has to start
    // anew each frame, while uploads and programBuilds below add up over all cases.
    for (int frame = 0; frame < 3; ++frame) drawFrame();
    EXPECT_EQ(gles_->stats().drawCalls, c.drawCalls);
  }
  EXPECT_EQ(gles_->stats().uploads, 2);  // each picture once, however many frames and scenes
  EXPECT_EQ(gles_->stats().programBuilds, 1);
  // Four cases of three frames each.
  EXPECT_EQ(gles_->framesDrawn(), 12);
}

TEST_F(GlesRenderTest, ALostContextIsRestoredWithoutReloadingTheScene) {
  // The painter from SetUp belongs to the shared context. It is replaced by one made in a context
  // that this test can destroy.
  gles_.reset();
  auto lost = EglOffscreenContext::create();
  ASSERT_NE(lost, nullptr);
  gles_ = makeGles();
  Director::instance().setRenderer(gles_.get());
  Scene* scene = runScene();
  Sprite* sprite = Sprite::create(writeQuadrants("q.png", 80, 80, kRed, kGreen, kBlue, kWhite));
  sprite->setPosition(300, 300);
  sprite->setRotation(30);
  scene->addChild(sprite);
  ColorQuad* quad = ColorQuad::create({255, 200, 0, 160}, {100, 60});
  quad->setPosition(600, 320);
  scene->addChild(quad);
  drawFrame();
  const std::vector<uint32_t> before = glesFrame();

  lost.reset();  // the context goes, taking every texture, shader and buffer with it
  // A current context must exist before restoreContext, which has to build the shaders again, and
  // the restore must come before the next draw because the old GL objects are gone.
  auto regained = EglOffscreenContext::create();
  ASSERT_NE(regained, nullptr);
  ASSERT_TRUE(gles_->restoreContext());
  drawFrame();
  EXPECT_EQ(Director::instance().getRunningScene(), scene);
  // The same painter drew both frames, so no edge tolerance is allowed here, unlike between the
  // two painters.
  EXPECT_EQ(compareFrames(before, glesFrame(), kOutputWidth).differing, 0);
  EXPECT_EQ(gles_->stats().uploads, 2);  // the picture once per context
  EXPECT_EQ(gles_->stats().programBuilds, 2);

  // Release runs from user to owner: the director and the texture cache let go first, then the
  // painter while its context still exists, then the context. The last call asks for the shared
  // context again, which the other tests draw in.
  Director::instance().reset();
  TextureCache::instance().removeAllTextures();
  gles_.reset();
  regained.reset();
  sharedOffscreenContext(nullptr);
}

TEST_F(GlesRenderTest, CaptureSavesTheGlesFrame) {
  Director::instance().setRenderer(gles_.get());
  Scene* scene = runScene();
  ColorQuad* quad = ColorQuad::create(kGreen, {100, 100});
  quad->setPosition(200, 500);  // upper left: a flipped read would put it lower left
  scene->addChild(quad);
  bool succeeded = false;
  std::string path;
  captureScreen(
      [&](bool ok, const std::string& saved) {
        succeeded = ok;
        path = saved;
      },
      "gles.png");
  // The result arrives through the callback, so the loop alternates between finishing captures and
  // running a frame until a path is set. The limit of three rounds turns a capture that never
  // reports into a failed assertion instead of a hang.
  for (int i = 0; i < 3 && path.empty(); ++i) {
    finishScreenCaptures();
    Director::instance().mainLoop();
  }
  ASSERT_TRUE(succeeded);
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any platform, which the
  // indexing in the lambda below relies on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, kOutputWidth);
  EXPECT_EQ(picture->h, kOutputHeight);
  const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
  auto at = [&](int x, int y) {
    // Rows are stepped by pitch because a surface may pad them beyond four bytes per pixel.
    const uint8_t* p = pixels + y * picture->pitch + x * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  // The design is twice the output size and its y runs upwards: x = 200 / 2 = 100 and y = (640 -
  // 500) / 2 = 70 from the top. An upside-down image would have the green at y = 250, which must
  // be black.
  EXPECT_TRUE(colorNear(at(100, 70), kGreen));
  EXPECT_TRUE(colorNear(at(100, 250), kBlack));
  // Nothing is drawn at this point, so it shows that the empty background is saved opaque too.
  EXPECT_EQ(at(300, 300).a, 255);
  SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace engine
