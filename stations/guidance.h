// Guidance: the station kit's answer to a child who does not know what comes next. Once a frame
// it asks the station what to touch (its guide) and
//   - shows the idle hint when the child has not touched anything useful for kIdleSeconds while
//     the station takes touches (counted from the moment the step came, so a step's own hint
//     plays first at its own timing): the hand goes to the node and a nudge is said; any touch
//     hides it at once; after a touch that did nothing useful it comes back kAgainAfterUseless
//     later (never sooner than the idle time from the step's start);
//   - flies the waiting sparkle while there has been nothing to touch for kWaitingSeconds (a
//     timed stretch), until something is;
//   - gives the gentle answer to a look-alike touched out of its turn.
// It adds two nodes to the station ("idleHint", "waitingSparkle"), runs nothing on the layer
// and takes no touch, so the station's own timings and touch rules are as they were.
#pragma once

#include <functional>

#include "stations/guide.h"
#include "stations/idle_hint.h"
#include "stations/waiting_sparkle.h"

namespace engine {
class Node;
}  // namespace engine

inline constexpr double kIdleSeconds = 5.0;
inline constexpr double kAgainAfterUseless = 2.0;
inline constexpr double kWaitingSeconds = 6.0;

class Guidance {
 public:
  struct Station {
    std::function<Guide()> guide;
    // The station takes touches now (no lock, no refusal, no loading screen over it).
    std::function<bool()> takesTouches;
    // Nothing covers the station (no dialog, no loading screen): a sparkle would be seen. (A
    // station that takes touches is in view.)
    std::function<bool()> inView;
  };

  // Builds the hint and the sparkle on the station layer (above the station's own nodes, below
  // its loading screen and popups) and starts looking, once a frame, while the layer lives.
  void start(engine::Node* layer, Station station);
  // How the station answered a touch that began.
  enum class Touched {
    Refused,    // not taken (locked, refused): no end will follow
    Nothing,    // taken, but nothing answered it
    Something,  // a tool, a button or a choice answered it
  };
  // A touch began: the hint goes at once.
  void touchBegan(Touched answer);
  // A taken touch has ended.
  void touchEnded();
  // The station is over (its reward is up): no hint or sparkle any more.
  void stop();

 private:
  void look();

  Station station_;
  IdleHint hint_;
  WaitingSparkle sparkle_;
  Guide guide_;
  engine::Node* handedOver_ = nullptr;  // the station's own hand, hidden while the hint shows
  double idle_ = 0;                     // seconds of counted idle time on this guide
  double nothing_ = 0;                  // seconds with nothing to touch
  bool fingerDown_ = false;
  bool usefulTouch_ = false;
  bool stopped_ = false;
};
