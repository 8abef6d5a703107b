// Photo capture on a station: the completion reaches only a station that still exists, and the
// picture rests in the middle for two seconds before it flies to the bottom edge.
#include "scenes/photo_capture.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "scenes/load_ad.h"
#include "scenes/scene_factory.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

namespace {

// A station-like screen with nothing on it but the capture.
class CameraScreen : public loadAd {
 public:
  bool init() override { return Layer::init(); }
};

class PhotoCaptureTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    startHost(SceneApplication::factory(
        [] { return sceneWithLayer(Scene::create(), createInitialised<CameraScreen>()); }));
  }
  static CameraScreen* screen() {
    return dynamic_cast<CameraScreen*>(Director::instance().getRunningScene()->getChildren()[0]);
  }
  // The flying picture on the screen, if it is there.
  static Sprite* photo() {
    for (Node* child : screen()->getChildren()) {
      auto* picture = dynamic_cast<Sprite*>(child);
      if (picture && picture->getPicturePath() == galleryImagePath()) return picture;
    }
    return nullptr;
  }
};

TEST_F(PhotoCaptureTest, TheCompletionReachesOnlyAStationThatStillExists) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "scene replaced before the completion" : "scene kept");
    ASSERT_TRUE(host().restart());
    bool completed = false;
    startPhotoCapture(*screen(), {}, [&completed](bool, const std::string&) { completed = true; });
    // At once, between the request and the frame that draws the picture.
    if (replaced) Director::instance().replaceScene(Scene::create(), 0);
    host().advanceFrames(3);
    EXPECT_EQ(completed, !replaced);
  }
}

TEST_F(PhotoCaptureTest, ThePictureRestsInTheMiddleForTwoSecondsThenFliesAway) {
  startPhotoCapture(*screen(), {}, [](bool succeeded, const std::string&) {
    finishPhotoCapture(*screen(), succeeded, nullptr, {});
  });
  int frames = 0;
  for (; !photo() && frames < 5; ++frames) host().advanceFrames(1);
  ASSERT_NE(photo(), nullptr) << "the capture put no picture up";
  // The picture came up in the last frame, which counts for its wait.
  const Vec2 centre(480, 320);
  host().advanceSeconds(1.5);
  EXPECT_EQ(photo()->getPosition(), centre) << "still in the middle at 1.5 s";
  host().advanceSeconds(0.6);
  EXPECT_LT(photo()->getPosition().y, centre.y - 1) << "on its way down at 2.1 s";
  host().advanceSeconds(1);
  EXPECT_EQ(photo()->getPosition(), Vec2(480, -130)) << "at rest on the bottom edge";
}

}  // namespace
