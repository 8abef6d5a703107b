#include "stations/guidance.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/core/while_alive.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// Above the station's scene, buttons, particles and the cake's own hand (7); below the loading
// screen (9) and the reward popups and band (20).
constexpr int kGuidanceZ = 8;

}  // namespace

void Guidance::start(Node* layer, Station station) {
  station_ = std::move(station);
  hint_.build(layer, kGuidanceZ);
  sparkle_.build(layer, kGuidanceZ);
  // The owner of this guidance is the layer: the look runs only while it lives, on the hand, so
  // nothing of it runs on the layer itself.
  auto look = whileAlive(layer, [this](Node*) { this->look(); });
  hint_.hand()->schedule([look](float) mutable { look(); }, "guidance");
}

void Guidance::look() {
  if (stopped_) return;
  const double frame = Director::instance().getAnimationInterval();
  const Guide now = station_.guide();
  if (!(now == guide_)) {
    guide_ = now;
    idle_ = nothing_ = 0;
    hint_.hide();
  }
  // The station's own hand comes back once the hint has gone, unless its step has gone too
  // (the touch that did the step hid it for good).
  if (handedOver_ && !hint_.isShown()) {
    if (guide_.ownHand == handedOver_) handedOver_->setVisible(true);
    handedOver_ = nullptr;
  }

  const bool inView = station_.inView();
  if (!guide_.touch && !guide_.watching && inView) {
    nothing_ += frame;
    if (nothing_ >= kWaitingSeconds - kTimeEpsilon) sparkle_.start();
  } else {
    sparkle_.stop();
  }

  if (!guide_.touch || fingerDown_ || !station_.takesTouches()) {
    hint_.hide();
    return;
  }
  idle_ += frame;
  if (hint_.isShown() || idle_ < kIdleSeconds - kTimeEpsilon) return;
  hint_.show(guide_);
  if (guide_.ownHand && guide_.ownHand->isVisible()) {
    guide_.ownHand->setVisible(false);
    handedOver_ = guide_.ownHand;
  }
}

void Guidance::touchBegan(Touched answer) {
  hint_.hide();
  fingerDown_ = answer != Touched::Refused;
  usefulTouch_ = answer == Touched::Something;
  idle_ = usefulTouch_ ? 0 : std::min(idle_, kIdleSeconds - kAgainAfterUseless);
}

void Guidance::touchEnded() {
  fingerDown_ = false;
  if (usefulTouch_) idle_ = 0;
}

void Guidance::stop() {
  stopped_ = true;
  handedOver_ = nullptr;
  hint_.hide();
  sparkle_.stop();
}
