// Screen capture: the next drawn frame is written as a PNG of the output size into the writable
// directory, complete or not at all, off the frame; the completion comes on the main thread in a
// later frame, once the file is in place, with its pixels kept for the game to show; every
// failure (no renderer, missing, unusable or read-only directory, full disk) reports false and
// leaves no file behind, nor changes an earlier picture. Tests wait for the capture writer before
// each frame, as the headless host does.
#include "engine/platform/screen_capture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "GalleryImageName.png";

struct Completion {
  int calls = 0;
  bool succeeded = false;
  std::string path;
};

class CaptureTest : public RenderTest {
 protected:
  CaptureDone recordInto(Completion& completion) {
    return [&completion](bool succeeded, const std::string& path) {
      ++completion.calls;
      completion.succeeded = succeeded;
      completion.path = path;
    };
  }

  static void nextFrame() {
    finishScreenCaptures();
    Director::instance().mainLoop();
  }

  // Captures and runs frames until the completion has come (at most a few).
  Completion capture(const std::string& fileName) {
    Completion completion;
    captureScreen(recordInto(completion), fileName);
    for (int i = 0; i < 3 && completion.calls == 0; ++i) nextFrame();
    EXPECT_EQ(completion.calls, 1);
    return completion;
  }

  void showColour(Color4B colour) {
    Scene* scene = runScene();
    ColorQuad* quad = ColorQuad::create(colour, {100, 100});
    quad->setPosition(200, 500);
    scene->addChild(quad);
  }

  std::set<std::string> filesIn(const fs::path& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      names.insert(fs::relative(entry.path(), dir).string());
    }
    return names;
  }
};

Color4B pixelOf(SDL_Surface* picture, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  Color4B colour{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return colour;
}

TEST_F(CaptureTest, WritesTheDrawnFrameAsAPngOfTheOutputSizeThatTheGameReadsBack) {
  showColour(kRed);
  const Completion first = capture(kPicture);
  ASSERT_TRUE(first.succeeded);
  const std::string expectedPath = FileUtils::instance().writablePath() + kPicture;
  EXPECT_EQ(first.path, expectedPath);
  EXPECT_EQ(filesIn(dir_), std::set<std::string>{kPicture});  // no temporary file left

  SDL_Surface* decoded = IMG_Load(expectedPath.c_str());
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  EXPECT_EQ(decoded->w, kOutputWidth);
  EXPECT_EQ(decoded->h, kOutputHeight);
  EXPECT_TRUE(colorNear(pixelOf(decoded, 100, 70), kRed));  // design (200, 500)
  EXPECT_TRUE(colorNear(pixelOf(decoded, 300, 200), kBlack));
  SDL_FreeSurface(decoded);

  // A second capture overwrites the file; the game reads it afresh by path, served from the
  // captured pixels kept with the file's new stamp (the first capture's are dropped).
  showColour(kBlue);
  ASSERT_TRUE(capture(kPicture).succeeded);
  EXPECT_EQ(TextureCache::instance().kept().size(), 1u);
  TextureCache::instance().removeAllTextures();
  Sprite* photo = Sprite::create(FileUtils::instance().writablePath() + kPicture);
  ASSERT_NE(photo->getTexture(), nullptr);
  EXPECT_EQ(photo->getContentSize(), Size(kOutputWidth, kOutputHeight));
  EXPECT_TRUE(colorNear(pixelOf(photo->getTexture()->surface(), 100, 70), kBlue));
}

TEST_F(CaptureTest, CompletionComesInALaterFrameThanTheDrawing) {
  Scene* scene = runScene();
  Completion completion;
  bool asked = false;
  uint64_t completedAfter = 0;
  // Asked for from inside a frame, as a touch handler would.
  scene->scheduleOnce(
      [&](float) {
        asked = true;
        captureScreen(
            [&](bool succeeded, const std::string& path) {
              recordInto(completion)(succeeded, path);
              completedAfter = Director::instance().getTotalFrames();
            },
            kPicture);
      },
      0, "capture");
  while (!asked) Director::instance().mainLoop();
  const uint64_t drawingFrame = Director::instance().getTotalFrames();
  EXPECT_EQ(renderer_->framesDrawn(), 1);  // drawn on demand for the capture
  EXPECT_EQ(completion.calls, 0) << "completion inside the frame that drew the picture";

  finishScreenCaptures();
  EXPECT_TRUE(fs::exists(dir_ / kPicture)) << "written before its completion is posted";
  EXPECT_EQ(completion.calls, 0) << "completion outside a frame";
  Director::instance().mainLoop();
  EXPECT_EQ(completion.calls, 1);
  EXPECT_TRUE(completion.succeeded);
  EXPECT_EQ(completedAfter, drawingFrame);  // first thing in the next frame
  nextFrame();
  EXPECT_EQ(completion.calls, 1);
}

TEST_F(CaptureTest, UnwritableTargetsReportFailureAndLeaveNoFile) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> prepare;  // returns the file name
    bool needsPermissionChecks;
  };
  const std::vector<Case> cases = {
      {"missing directory", [](const fs::path&) { return std::string("no/such/") + kPicture; },
       false},
      {"directory is a file",
       [](const fs::path& dir) {
         std::ofstream(dir / "plain") << "x";
         return std::string("plain/") + kPicture;
       },
       false},
      {"read-only directory",
       [](const fs::path& dir) {
         fs::create_directory(dir / "locked");
         chmod((dir / "locked").c_str(), 0555);
         return std::string("locked/") + kPicture;
       },
       true},
      {"no renderer",
       [](const fs::path&) {
         Director::instance().setRenderer(nullptr);
         return std::string(kPicture);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissionChecks && geteuid() == 0) continue;  // root writes anyway
    const fs::path dir = dir_ / c.name;
    fs::create_directory(dir);
    FileUtils::instance().setWritablePath(dir.string() + "/");
    const std::string fileName = c.prepare(dir);
    const std::set<std::string> before = filesIn(dir);
    showColour(kRed);

    const Completion completion = capture(fileName);
    EXPECT_FALSE(completion.succeeded);
    EXPECT_EQ(completion.path, dir.string() + "/" + fileName);
    EXPECT_FALSE(fs::exists(completion.path));
    EXPECT_EQ(filesIn(dir), before);
    Director::instance().setRenderer(renderer_.get());
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
  }
}

TEST_F(CaptureTest, FullDiskKeepsTheEarlierPictureAndLeavesNoTemporaryFile) {
  std::ofstream(dir_ / kPicture) << "earlier picture";
  showColour(kRed);

  // A file-size limit makes writes fail the way a full disk does.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tiny = saved;
  tiny.rlim_cur = 64;
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  Completion completion;
  captureScreen(recordInto(completion), kPicture);
  Director::instance().mainLoop();
  finishScreenCaptures();  // the writer has met the limit
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  Director::instance().mainLoop();

  EXPECT_EQ(completion.calls, 1);
  EXPECT_FALSE(completion.succeeded);
  std::ifstream earlier(dir_ / kPicture);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier picture");
  EXPECT_EQ(filesIn(dir_), std::set<std::string>{kPicture});
}

}  // namespace
}  // namespace engine
