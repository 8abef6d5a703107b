// PlayHost: what a play script needs of the host it plays on: frames, one finger, the back key,
// the app's lifecycle, the phone side, the running scene's nodes and what the game was heard
// doing. The headless host plays scripts on the virtual clock (tests, replays); the desktop
// window plays them in real time for a player to watch. Every input call queues its event and
// runs the one frame in which the game handles it. See docs/play-scripts.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

class PlayHost {
 public:
  virtual ~PlayHost() = default;

  // round(seconds / frame interval): 1 s is 30 frames, 0.5 s is 15, 0.01 s is none.
  static int framesFor(double seconds);

  // Runs n frames (fewer once the game has ended; none while in the background).
  virtual void advanceFrames(int frames) = 0;
  // Runs framesFor(seconds) frames.
  void advanceSeconds(double seconds);
  // True once the host can play no further (its window was closed); a script stops there.
  virtual bool stopped() const { return false; }

  // The finger, in design points; one frame each. A touch that begins on the phone's banner or
  // its shown interstitial goes to the phone, not the game.
  virtual void touchDown(engine::Vec2 point) = 0;
  virtual void touchMove(engine::Vec2 point) = 0;
  // Lifts the finger where it is.
  virtual void touchUp() = 0;
  // Down, one frame, up, one frame: two frames in all.
  void tap(engine::Vec2 point);
  virtual bool isFingerDown() const = 0;
  virtual engine::Vec2 fingerPosition() const = 0;
  // The back key pressed and released in one frame.
  virtual void pressBack() = 0;

  // The application's lifecycle callbacks, each once (a second background does nothing).
  virtual void background() = 0;
  virtual void foreground() = 0;
  virtual bool isInBackground() const = 0;
  // Ends the game and launches it again on the same data directory; false when it did not start.
  virtual bool restart() = 0;

  // The phone side. The player closes the shown interstitial with its close box: one frame;
  // false (and no frame) when none is shown.
  virtual bool closeInterstitial() = 0;
  // A message text from the phone side; the game handles it in the next frame.
  void deliverBridgeMessage(const std::string& message);
  // The answers to network requests made from now on come this much later (where the host paces
  // the network).
  virtual void setNetworkAnswerDelay(double seconds) = 0;

  // The node at a path ("@name/child") below the running scene (node_path.h); null when none.
  engine::Node* findNode(std::string_view path) const;
  // What the game was heard doing, in order: sounds started, bridge messages sent, links opened.
  virtual std::vector<std::string> startedSounds() const = 0;
  virtual std::vector<std::string> sentBridgeMethods() const = 0;
  virtual std::vector<std::string> openedUrls() const = 0;
  // Draws one frame (one frame of the clock) and writes it as a PNG; false (logged) on failure.
  virtual bool saveFrame(const std::string& path) = 0;
  // What draws the frames; the headless renderer also answers colour checks.
  virtual engine::Renderer* renderer() const = 0;
};
