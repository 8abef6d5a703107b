// PlayInvariants: what must hold in every frame of any play, however wild, checked while a
// script or the monkey plays (docs/monkey.md):
//
//   slow-frame          no frame takes more than a second of wall time;
//   touch-under-dialog  while a dialog is open, a touch that begins is handled by the dialog
//                       alone: nothing outside it takes the touch or does anything with it;
//   dead-end            the game's touches (the touch lock, a station's own refusal such as the
//                       cake kitchen's touch-block flag) are never left shut, with no dialog open
//                       and no reward popup up, while nothing is still to come that could open
//                       them.
//
// Crashes, sanitizer and assertion reports and strict-mode misses are caught by the process and
// the runner. Each violation is reported once, naming its invariant, frame and screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "hosts/headless/game_probe.h"
#include "hosts/headless/headless_host.h"

class PlayInvariants : public engine::TouchWatcher {
 public:
  // Watches the host's frames and the touches it dispatches until destroyed.
  explicit PlayInvariants(HeadlessHost& host);
  ~PlayInvariants() override;
  PlayInvariants(const PlayInvariants&) = delete;
  PlayInvariants& operator=(const PlayInvariants&) = delete;

  // The violations found since the last call, as "invariant NAME: what (frame F, screen S)".
  std::vector<std::string> takeViolations();

  static constexpr double kLongestFrameMilliseconds = 1000;
  // How long touches may stay shut with nothing to come before it counts as a dead end: long
  // enough for whatever the frame loop hands on from one frame to the next.
  static constexpr int kDeadEndFrames = 30;

  void touchBegins(engine::Vec2 point) override;
  void offering(const engine::EventListenerTouchOneByOne& listener) override;
  void offered(const engine::EventListenerTouchOneByOne& listener, bool taken) override;

 private:
  // What a listener can do that a player would notice.
  struct Effects {
    std::size_t sounds = 0, urls = 0, messages = 0;
    bool leaving = false;  // a scene change or the end of the game
    bool operator==(const Effects&) const = default;
  };
  Effects effectsNow() const;
  void afterFrame(const HeadlessHost::FrameTime& time);
  void report(const std::string& invariant, const std::string& what);

  HeadlessHost& host_;
  std::vector<std::string> violations_;
  std::optional<OpenDialog> dialogAtTouch_;  // open when the touch being offered began
  engine::Vec2 touchPoint_;
  Effects beforeOffer_;
  int shutFrames_ = 0;
};
