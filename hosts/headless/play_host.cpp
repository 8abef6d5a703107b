/*
 * Builds the host-independent helpers on the virtual calls: seconds become whole frames, a tap
 * becomes down then up, and paths are looked up in the scene running at that moment.
 */
#include "hosts/headless/play_host.h"

#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "hosts/headless/node_path.h"
#include "promo/ndk_helper.h"

int PlayHost::framesFor(double seconds) {
  const double interval = engine::Director::instance().getAnimationInterval();
  // Zero and negative times give no frames.
  return seconds > 0 ? static_cast<int>(std::lround(seconds / interval)) : 0;
}

void PlayHost::advanceSeconds(double seconds) {
  advanceFrames(framesFor(seconds));
}

void PlayHost::tap(engine::Vec2 point) {
  touchDown(point);
  touchUp();
}

void PlayHost::deliverBridgeMessage(const std::string& message) {
  NDKHelper::ReceiveMessageText(message);
}

engine::Node* PlayHost::findNode(std::string_view path) const {
  return findNodeByPath(engine::Director::instance().getRunningScene(), path);
}
