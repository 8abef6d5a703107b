// Timed steps seen from both sides, on the headless host's virtual clock (1/30 s frames).
//
// A step of d seconds that starts in frame k (the frame of the touch that starts it, or a
// scene's first frame) ends where docs/frame-loop.md puts a wait of d run from input: in frame
// k + n − 1, n = max(1, ⌈30·d − 0.00003⌉). Asked just before that frame runs, it has not
// happened yet; asked once it has run, it has. A touch asked then lands in the frame after:
// input is handled before the frame's actions.
//
// The question may run frames of its own: a touch on the next tool asks whether that tool is
// live yet, and starts the next step when it is. Its second asking then comes a frame later,
// once the first touch's finger is up.
//
//   const TimedStep flight{framesRun(), 0.7};  // just before the touch
//   game.tap(at("@dec11"));
//   expectTimedStep(game, flight, [&] { return !piece->isVisible(); }, "the piece lands");
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class HeadlessHost;

// Frames the director has run.
std::uint64_t framesRun();

struct TimedStep {
  std::uint64_t start;  // framesRun() just before the step's first frame
  double seconds;
};

// Runs the host to just before the step's last frame and expects `happened` false, then through
// that frame and expects `happened` true.
void expectTimedStep(HeadlessHost& host, const TimedStep& step,
                     const std::function<bool()>& happened, const std::string& what);

// Runs the host through the step's last frame, without asking: the step is over.
void waitOut(HeadlessHost& host, const TimedStep& step);

// A station's steps played in turn, each one's tool going live when the step before has run its
// time: the first touch of every step is seen from both sides of that moment, when it is known
// (not answered a frame before, answered a frame after).
class StepChain {
 public:
  // The next step's tool goes live at the end of `step` (the station's intro, say).
  void liveAfter(TimedStep step) { live_ = step; }
  bool underWay() const { return live_.has_value(); }

  // Plays a step. `gesture` makes it from its first touch, answers whether the tool took that
  // touch (when not, it lifts the finger again) and sets `completed` to framesRun() before the
  // event that completes the step; the next step's tool goes live `nextLiveAfter` seconds on.
  void play(HeadlessHost& host, const std::function<bool(std::uint64_t& completed)>& gesture,
            double nextLiveAfter, const std::string& what);
  // Runs on until the next step's tool is live; given `happened` (the end of the last step has
  // no tool to touch), sees that moment from both sides instead.
  void settle(HeadlessHost& host, const std::function<bool()>& happened = {},
              const std::string& what = {});

 private:
  std::optional<TimedStep> live_;
};
