// PlayRecorder: writes what a player does as a play script while they play (mirabloom --record),
// so that the headless host can replay it. The host hands it each input as it gives the game one
// (at most one a frame, the frame about to run), the app's lifecycle, the phone's own doings and
// screenshot requests; the recorder counts frames on the director's clock, so its waits are game
// time and the replay lands on the same frames whatever the window's pacing was.
//
// A touch is written when the finger lifts: `tap`, `hold`, `drag` or `rub` where it was that
// simple, else `down`, `move`s (runs of equal steps, one a frame, joined into `move X Y STEPS`; a
// rub's back and forth keeps its count of moves) and `up`. It begins on a node path where it began
// on a named node (touchPathAt), else on its point. Every line is written through at once, so the
// file is complete after every command. See docs/play-scripts.md, "Recording".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "hosts/common/simulated_phone.h"

namespace engine {
enum class TouchPhase;
}  // namespace engine

class PlayRecorder {
 public:
  // How far a recorded move may be from where a run of equal steps puts it, in design points:
  // less than a window pixel at the window's own size.
  static constexpr float kStepTolerance = 0.5f;

  // Starts the file with the comment lines `header`, then "# run with: RUN_WITH". isOpen() is
  // false (logged) when the file cannot be written.
  PlayRecorder(const std::string& path, const std::vector<std::string>& header,
               const std::string& runWith);
  bool isOpen() const { return out_ != nullptr; }
  const std::string& path() const { return path_; }

  // Input the game is handed in the frame about to run, in design points. A touch that began on
  // the phone's overlay is not the game's and is not given here.
  void touch(engine::TouchPhase phase, engine::Vec2 point);
  void backKey();  // pressed and released in that frame
  // The player closed the shown interstitial with its close box (the phone tells the game in the
  // frame about to run).
  void phoneClose();
  // Between frames.
  void background();
  void foreground();
  void restart();
  // As the phone acts, inside the frame under way.
  void phoneEvent(PhoneEvent event);
  // A screenshot of the frame about to run, which takes no input: `expect scene` of the scene
  // shown (unless a scene change is under way), then `shot FILE`.
  void shot(const std::string& file);
  // The frames since the last command and `expect scene` of the scene shown (`expect ended`
  // when the game has ended); the host is done.
  void finish();

 private:
  struct Move {
    uint64_t frame;
    engine::Vec2 point;
  };
  struct Touch {
    uint64_t downFrame = 0;
    std::string target;  // "@path" or "X Y"
    engine::Vec2 start;  // where the replayed finger goes down: the node's centre, or the point
    std::vector<Move> moves;  // not written yet
    bool downWritten = false;
    engine::Vec2 finger;  // where the replayed finger is after what was written
  };

  uint64_t now() const;
  void line(const std::string& text);
  // Writes the waits that bring the script to `frames` frames played.
  void waitUntil(uint64_t frames);
  // A command whose first frame is `first` and which takes `frames` frames.
  void command(uint64_t first, uint64_t frames, const std::string& text);
  void writeTouchSoFar();
  void writeMoves();
  bool writeSimpleTouch(uint64_t upFrame);
  void writeHeldLines();
  // The lines of a check or a note that came while a touch was under way wait for its end.
  void noteLines(const std::vector<std::string>& lines);
  void expectSceneShown();

  std::string path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_;
  uint64_t played_ = 0;  // frames the script written so far takes
  std::optional<Touch> touch_;
  std::vector<std::string> held_;
};
