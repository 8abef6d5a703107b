// ToolBoard: the tools of a station as ordered rows, and the state every station used to keep
// by hand (armed, carried, held, counted). A row names its node and gesture and what runs when
// it is touched, let go and done; the board answers began, moved, ended and cancelled by going
// through the rows in order, so a station's source reads like its step table.
//
// A tool (or its hit node) that is hidden or scaled to 0, itself or through an ancestor, never
// answers: the rule every button of the game follows (isTouchable).
//
// Gestures:
//   Tap   an armed tool hit by the touch: onTouch, then it is done (and disarmed unless it
//         stays armed).
//   Drag  an armed tool hit by the touch is carried (carried scale, onTouch); each move puts it
//         at the finger; the first move on which it meets one of its targets finishes it.
//   Rub   carried like a drag; each move on which it meets a target counts once for every rub
//         target it meets that is not yet done: while the target's overlay is short of its
//         goal the opacity moves by one (and every soundEvery-th count plays rubSound), and the
//         first move that finds the goal reached finishes that target (final opacity, count
//         back to 0). The tool is done when all its rub targets are.
//   Hold  an armed tool pressed starts (or resumes) filling its bar (the bar node's scale, 0
//         to 1, over holdSeconds from empty); lifting the finger pauses it where it is.
// Carried tools let go before they are done go back (snap or glide) to their rest place and
// scale; a refusal period may follow, during which isRefusing() is true, then afterLetGo runs.
// A tool picked up again meanwhile stops its glide and its afterLetGo: it follows the finger.
// A done tool is disarmed, goes where whenDone says, then onDone runs at once and `done` runs
// on the host. The host is the station layer: touch points are in its space and every step
// chain runs on it, so stopping its actions (home) cancels them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "stations/guide.h"
#include "stations/step_sequence.h"
#include "stations/touch_tools.h"

namespace engine {
class Node;
}  // namespace engine

// How a carried tool meets its target: the finger's point inside the target's box, or the
// tool's box intersecting the target's box.
enum class Meets { FingerPoint, ToolBox };
// Where a carried tool goes when let go or done.
enum class GoBack { Stay, Snap, Glide };

// One leg of a rub: fill (+1 while below the threshold) or clear (-1 while at or above it). A
// rub with two legs goes on with the second, in the same move, once the first is reached.
struct RubLeg {
  Rub rub;
  uint8_t threshold;
};

struct RubTarget {
  engine::Node* zone;     // what the tool must meet
  engine::Node* overlay;  // whose opacity the rub moves
  std::vector<RubLeg> legs;
  uint8_t finalOpacity;  // set when the target is done
};

struct ToolRow {
  engine::Node* node = nullptr;
  // The node a touch must hit, when not the tool's own (the salon's folded towel on the shelf
  // picks up the open one, which is hidden until then).
  engine::Node* hitNode = nullptr;
  Gesture gesture = Gesture::Tap;
  bool endsTests = true;       // a hit ends the touch tests
  bool staysArmed = false;     // a tap tool that answers every time it is hit
  std::function<bool()> when;  // a further condition for answering (a slot that is filled)
  // One of several look-alikes (the party's spoons and glasses): touched while it is not its
  // turn, it gets the gentle answer (a wobble and a soft sound) instead of nothing.
  bool answersGentlyOutOfTurn = false;

  // Carried tools. The rest place and scale are read from the node when the row is added,
  // unless given.
  std::optional<engine::Vec2> restPosition;
  std::optional<float> restScale;
  std::optional<float> carriedScale;
  Meets meets = Meets::ToolBox;
  std::vector<engine::Node*> targets;  // drag: any one of them finishes it
  std::vector<RubTarget> rubs;
  const char* rubSound = nullptr;
  int soundEvery = 40;
  GoBack letGo = GoBack::Glide;
  GoBack whenDone = GoBack::Stay;
  double glideSeconds = 0.3;
  double refuseSeconds = 0;  // touches refused after a let-go

  // Hold tools.
  engine::Node* bar = nullptr;
  double holdSeconds = 0;

  std::function<void()> onTouch;  // tap: the tap; others: picked up, pressed
  // Rub: every move of the carried tool, before counting, with whether it met a zone (start a
  // loop sound over the head, show or hide the bubbles).
  std::function<void(bool over)> onMove;
  std::function<void()> onCount;                         // rub: every counted move
  std::function<void(std::size_t target)> onTargetDone;  // rub: one of its targets is done
  std::function<void()> onLetGo;                         // let go before done, at once
  Steps afterLetGo;                                      // after the refusal period
  std::function<void()> onDone;                          // done, at once
  Steps done;                                            // then, on the host
};

class ToolBoard {
 public:
  // The host must own the board (a member of the station layer): the board's step chains run
  // on it and call back into the board.
  explicit ToolBoard(engine::Node* host) : host_(host) {}
  ToolBoard(const ToolBoard&) = delete;
  ToolBoard& operator=(const ToolBoard&) = delete;

  // Adds a row (disarmed) and returns its number, the row's index in the board. Rows are added
  // while the station builds, never from a row's own callbacks.
  int add(ToolRow row);

  void arm(int tool);
  void disarm(int tool);
  bool isArmed(int tool) const { return state(tool).armed; }
  bool isCarried(int tool) const { return state(tool).carried; }
  bool isHeld(int tool) const { return state(tool).held; }
  int count(int tool) const { return state(tool).count; }
  bool isRefusing() const { return refusing_; }
  ToolRow& row(int tool);
  const ToolRow& row(int tool) const;

  struct Answer {
    int tool = -1;  // the first row that answered, or -1
    bool endsTests = false;
    int outOfTurn = -1;  // the first row hit out of its turn that answers gently, or -1
  };
  // Tests every armed row in order, until one that ends the tests.
  Answer began(engine::Vec2 point);
  // True when a carried tool moved.
  bool moved(engine::Vec2 point);
  void ended();
  void cancelled() { ended(); }

  // What the child should touch next: the first armed row that a finger can be sent to (shown,
  // on the screen), a row of the guided chain before one that stays armed (a bar of choices);
  // for a carried tool, the first of its targets not yet done. No node when none is armed.
  Guide guide() const;

 private:
  struct State {
    bool armed = false;
    bool carried = false;
    bool held = false;
    int count = 0;
    std::vector<bool> rubDone;
    std::vector<std::size_t> rubLeg;
  };
  struct Entry {
    ToolRow row;
    State state;
  };

  const State& state(int tool) const;
  bool hits(const engine::Node* node, engine::Vec2 point) const;
  engine::Rect boxInHost(const engine::Node* node) const;
  bool meets(const ToolRow& row, const engine::Node* target, engine::Vec2 point) const;
  void follow(const ToolRow& row, engine::Vec2 point) const;
  void goBack(const ToolRow& row, GoBack how) const;
  void pickUp(Entry& entry);
  void press(int tool);
  void rubMove(Entry& entry, engine::Vec2 point);
  void rubTarget(Entry& entry, std::size_t index);
  void letGo(Entry& entry);
  int afterLetGoTag(const Entry& entry) const;
  void finish(Entry& entry);

  engine::Node* host_;
  std::vector<Entry> entries_;
  bool refusing_ = false;
};
