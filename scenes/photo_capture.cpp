/*
 * Takes a picture of a station's screen and shows it to the player. startPhotoCapture locks touch
 * and clears the screen, then capturePhoto asks the engine for the picture and passes the result
 * to the caller's completion. finishPhotoCapture is the counterpart to call from there: it undoes
 * the lock and the hiding, then plays the flash and the photo's flight. The capture is written
 * under kGalleryImageName and read back through galleryImagePath, so both must keep using the same
 * name.
 */
#include "scenes/photo_capture.h"

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/screen_capture.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
#include "scenes/load_ad.h"
#include "scenes/sound_paths.h"

using namespace engine;

namespace {

constexpr Vec2 kPhotoCentre{480, 320};
constexpr Vec2 kPhotoRest{480, -130};
constexpr int kPhotoZ = 5;
constexpr float kPhotoShare = 0.5f;       // of the screen in each direction
constexpr float kPhotoRestScale = 0.15f;  // before the view's stretch
constexpr const char* kFramePicture = "photoFrame.png";
constexpr const char* kFlashPicture = "photoFlash.png";
constexpr float kFrameBorder = 0.05f;  // of the photo's width, on every side
constexpr float kPhotoTilt = -4;       // degrees
constexpr double kFlashSeconds = 0.25;
constexpr int kFlashZ = 100;

// Null entries are skipped, so a caller may pass the result of a lookup that found nothing.
void setShown(const std::vector<Node*>& nodes, bool shown) {
  for (Node* node : nodes) {
    if (node) node->setVisible(shown);
  }
}

// The picture, half the screen in each direction, then away to the bottom edge where it stays.
void flyPhotoAway(Node& layer) {
  Sprite* photo = Sprite::create(galleryImagePath());
  const Size picture = photo->getContentSize();
  // An empty size means there is no picture to show, and the scales below divide by it.
  if (picture.width <= 0 || picture.height <= 0) {
    log("PHOTO: %s could not be read", galleryImagePath().c_str());
    return;
  }
  const Size window = Director::instance().getWinSizeInPixels();
  photo->setPosition(kPhotoCentre);
  // Each direction has its own factor, so the picture fills half the window whatever its own size.
  // In a window 1280 pixels wide, a picture 1280 wide gets 0.5 and one 2560 wide gets 0.25.
  photo->setScale(window.width / picture.width * kPhotoShare,
                  window.height / picture.height * kPhotoShare);
  framePhoto(*photo);
  layer.addChild(photo, kPhotoZ);
  // Dividing by the view's vertical scale cancels the stretch: at a view scale of 1.5 the result
  // is 0.1, and 0.1 times 1.5 is 0.15 again.
  const float restScale = kPhotoRestScale / Director::instance().getView()->getScaleY();
  WeakRef<Sprite> weak(photo);
  // The photo stands for 2 seconds. The move then takes 0.5 seconds while the shrinking goes on
  // for 1, and the spawn lasts as long as the longer one. At 3.2 seconds the photo drops to z 0,
  // behind the nodes with a higher order.
  photo->runAction(Sequence::create(
      {DelayTime::create(2.0),
       Spawn::create({EaseAction::create(EaseKind::CubicIn, MoveTo::create(0.5, kPhotoRest)),
                      ScaleTo::create(1.0, restScale)}),
       DelayTime::create(0.2), CallFunc::create([weak] {
         if (Sprite* p = weak.get()) p->setLocalZOrder(0);
       })}));
}

}  // namespace

// The frame is placed and sized in the photo's own unscaled space, so it needs no knowledge of the
// photo's scale. The border comes from the width alone and is the same on all sides: a 1000 x 600
// photo has a border of 50 and a frame of 1100 x 700. If a size needed here is empty, the photo
// stays without frame and tilt.
void framePhoto(Sprite& photo) {
  const Size picture = photo.getContentSize();
  Sprite* frame = Sprite::create(kFramePicture);
  const Size frameSize = frame->getContentSize();
  if (picture.width <= 0 || frameSize.width <= 0 || frameSize.height <= 0) return;
  const float border = picture.width * kFrameBorder;
  frame->setPosition(picture.width / 2, picture.height / 2);
  frame->setScale((picture.width + 2 * border) / frameSize.width,
                  (picture.height + 2 * border) / frameSize.height);
  photo.addChild(frame, -1);
  photo.setRotation(kPhotoTilt);
}

// The flash picture is stretched over the visible area and removes itself after fading. An empty
// picture gives no flash, and the division is avoided.
void flashScreen(Node& layer) {
  Sprite* flash = Sprite::create(kFlashPicture);
  const Size size = flash->getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  const Size window = Director::instance().getVisibleSize();
  flash->setPosition(window.width / 2, window.height / 2);
  flash->setScale(window.width / size.width, window.height / size.height);
  layer.addChild(flash, kFlashZ);
  flash->runAction(Sequence::create({FadeOut::create(kFlashSeconds), RemoveSelf::create()}));
}

std::string galleryImagePath() {
  return FileUtils::instance().writablePath() + kGalleryImageName;
}

// Whatever must not be in the picture is changed before capturePhoto is called. The touch lock is
// still on when this returns, so the completion has to open it, as finishPhotoCapture does.
void startPhotoCapture(loadAd& station, const std::vector<Node*>& hidden,
                       ScreenShotDone onScreenShot, SoundButtonInPhoto soundButton) {
  station.disableSceneTouch();
  station.playEffect(sounds::kCamera);
  station.playEffect(sounds::kCompletion);
  setShown(hidden, false);
  if (soundButton == SoundButtonInPhoto::Hidden) station.hideSoundBtn();
  // Node's own scale: loadBanner's setScale() asks for a banner.
  static_cast<Node&>(station).setScale(1.0f, 1.0f);
  // The picture is read by the same path every time: drop the old one from the cache.
  TextureCache::instance().removeAllTextures();
  capturePhoto(station, std::move(onScreenShot));
}

// The completion moves into the callback because the answer can come after this call has returned.
// The weak reference is checked at that moment, so a completion that uses the station does not run
// once the station is gone.
void capturePhoto(loadAd& station, ScreenShotDone onScreenShot) {
  WeakRef<loadAd> weak(&station);
  captureScreen(
      [weak, done = std::move(onScreenShot)](bool succeeded, const std::string& path) {
        if (weak.get()) done(succeeded, path);
      },
      kGalleryImageName);
}

void finishPhotoCapture(loadAd& station, bool succeeded, Node* cameraButton,
                        const std::vector<Node*>& shown) {
  // The lock is opened before the result is looked at, so a failed capture does not leave the
  // screen locked.
  station.enableSceneTouch();
  if (cameraButton) cameraButton->stopAllActions();
  station.setSceneScale(&station);
  // A failed capture still brings the buttons back, so the child is never left without a way
  // on or home.
  station.showSoundBtn();
  setShown(shown, true);
  if (!succeeded) {
    log("PHOTO: the capture failed");
    return;
  }
  // The flash at z 100 lies over the photo at z 5, so the photo appears as the flash fades.
  flashScreen(station);
  flyPhotoAway(station);
}
