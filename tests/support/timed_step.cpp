/*
 * Turns a duration in seconds into a number of director frames and drives the headless host to
 * either side of the frame in which it runs out. The two-sided check asks its question once before
 * that frame and once after it; waiting out a step only runs the frames. A chain holds at most one
 * pending step and hands it to the next gesture, whose first touch becomes the question. All of it
 * counts in the director's total frames, so a start has to be read before the step's first frame
 * runs.
 */
#include "support/timed_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/scene/director.h"
#include "hosts/headless/headless_host.h"

namespace {

// The frame in which the step ends.
std::uint64_t lastFrame(const TimedStep& step) {
  // 0.7 s gives 21 frames, so a step started at count 10 ends at count 31. The small subtraction
  // keeps a product just above a whole number from costing an extra frame, and 0 s still takes one
  // frame.
  const int frames = std::max(1, static_cast<int>(std::ceil(30 * step.seconds - 0.00003)));
  return step.start + static_cast<std::uint64_t>(frames);
}

// Runs frames until `frames` have run; false (and nothing run) when they already have.
bool runUntil(HeadlessHost& host, std::uint64_t frames) {
  const std::uint64_t now = framesRun();
  // Tested before the unsigned subtraction below, which would wrap. Equal counts pass and run no
  // frames.
  if (now > frames) return false;
  host.advanceFrames(static_cast<int>(frames - now));
  return true;
}

// "15.1666 s", not the double's every digit.
std::string secondsText(double seconds) {
  std::ostringstream text;
  text << seconds << " s";
  return text.str();
}

}  // namespace

std::uint64_t framesRun() {
  return engine::Director::instance().getTotalFrames();
}

void expectTimedStep(HeadlessHost& host, const TimedStep& step,
                     const std::function<bool()>& happened, const std::string& what) {
  const std::uint64_t last = lastFrame(step);
  if (!runUntil(host, last - 1)) {
    ADD_FAILURE() << what << ": asked too late to see it before " << secondsText(step.seconds);
    return;
  }
  EXPECT_FALSE(happened()) << what << ": already, a frame before " << secondsText(step.seconds);
  runUntil(host, last);  // unless the question has run that far itself
  EXPECT_TRUE(happened()) << what << ": not yet, a frame after " << secondsText(step.seconds);
}

void waitOut(HeadlessHost& host, const TimedStep& step) {
  runUntil(host, lastFrame(step));
}

void StepChain::play(HeadlessHost& host,
                     const std::function<bool(std::uint64_t& completed)>& gesture,
                     double nextLiveAfter, const std::string& what) {
  std::uint64_t completed = 0;
  const auto firstTouch = [&] { return gesture(completed); };
  if (live_) {
    expectTimedStep(host, *live_, firstTouch, what);
  } else {
    EXPECT_TRUE(firstTouch()) << what << ": the tool does not take the touch";
  }
  // Replaced only now: the check above reads the old step through a reference into `live_`.
  live_ = TimedStep{completed, nextLiveAfter};
}

void StepChain::settle(HeadlessHost& host, const std::function<bool()>& happened,
                       const std::string& what) {
  if (!live_) return;
  if (happened) {
    expectTimedStep(host, *live_, happened, what);
  } else {
    waitOut(host, *live_);
  }
  live_.reset();
}
