// Photo capture: the camera step of the stations that take a picture. The screen is tidied
// (buttons hidden, banner squeeze undone), captured into "GalleryImageName.png" in the writable
// directory, and the station's completion shows the picture shrinking away at the bottom of
// the screen. Every capture overwrites the file; every reader builds the path the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class loadAd;

inline constexpr const char* kGalleryImageName = "GalleryImageName.png";

// The picture file: the writable directory followed by "GalleryImageName.png".
std::string galleryImagePath();

// Dresses a shown photo as a print: a white border with a soft shadow (a child drawn behind
// it, so it follows the photo's moves and scale) and a slight tilt.
void framePhoto(engine::Sprite& photo);

// A short white camera flash over the whole screen, on `layer` above everything in it.
void flashScreen(engine::Node& layer);

// The completion of a capture: whether it succeeded and the path the engine wrote.
using ScreenShotDone = std::function<void(bool succeeded, const std::string& path)>;

// Whether the capture hides the sound button with the other buttons (the dance stage keeps it).
enum class SoundButtonInPhoto { Hidden, Kept };

// The capture step: locks touch, plays the camera sounds, hides the nodes and the sound button,
// sets the station's scale to 1, clears the texture cache and starts the screen capture. The
// completion is delivered only while the station still exists.
void startPhotoCapture(loadAd& station, const std::vector<engine::Node*>& hidden,
                       ScreenShotDone onScreenShot,
                       SoundButtonInPhoto soundButton = SoundButtonInPhoto::Hidden);

// The capture alone, for stations that tidy the screen their own way: the screen goes into
// "GalleryImageName.png"; the completion is delivered only while the station still exists.
void capturePhoto(loadAd& station, ScreenShotDone onScreenShot);

// The completion in the stations that carry on: opens the touch lock, stops the camera
// button's actions, re-applies the banner squeeze and shows the nodes and the sound button
// again; on success the picture then flies away to the bottom edge.
void finishPhotoCapture(loadAd& station, bool succeeded, engine::Node* cameraButton,
                        const std::vector<engine::Node*>& shown);
