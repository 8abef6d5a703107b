/*
 * Wraps an application factory so that, once the application has launched, a plain two-colour
 * picture is saved at the gallery path and the snapshot scene is run. The scene thus has a photo
 * without the kitchen being played.
 */
#include "hosts/common/first_screen.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/png_file.h"
#include "engine/scene/director.h"
#include "scenes/photo_capture.h"
#include "scenes/snapshot.h"

namespace {

constexpr int kPhotoWidth = 960;
constexpr int kPhotoHeight = 640;

// What the cake kitchen's photo would have left: a picture of the design area's size.
void writeStandInPhoto() {
  SDL_Surface* photo =
      SDL_CreateRGBSurfaceWithFormat(0, kPhotoWidth, kPhotoHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!photo) {
    engine::log("HOST: no stand-in photo: %s", SDL_GetError());
    return;
  }
  SDL_FillRect(photo, nullptr, SDL_MapRGBA(photo->format, 250, 214, 165, 255));
  const SDL_Rect cake{330, 170, 300, 220};
  SDL_FillRect(photo, &cake, SDL_MapRGBA(photo->format, 201, 98, 142, 255));
  engine::savePngFile(photo, galleryImagePath());
  SDL_FreeSurface(photo);
}

void openSnapshot() {
  // Goes first, so the picture is in place before the scene is created.
  writeStandInPhoto();
  engine::Director::instance().runWithScene(GamePlaySceneSnapShot::createScene());
}

}  // namespace

const std::vector<std::string>& firstScreenNames() {
  static const std::vector<std::string> names = {"snapshot"};
  return names;
}

engine::ApplicationFactory startingAtScreen(engine::ApplicationFactory base,
                                            const std::string& name) {
  // Keep in step with firstScreenNames: a name listed there but not handled here would be accepted
  // and open nothing.
  if (name != "snapshot") return base;
  return engine::afterLaunching(std::move(base), openSnapshot);
}
