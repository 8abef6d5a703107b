#include "hosts/headless/monkey/monkey_recovery.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "hosts/headless/game_probe.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/node_path.h"

namespace {

// Between two tries: a touch refused while the touches are locked is tried again.
const char* const kPause = "wait 0.5";
// The exit dialog plays out before touches come back.
const char* const kAfterDialog = "wait 0.6";

std::string tapOn(const engine::Node* node) {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  const std::string path = pathTo(scene, node);
  if (!path.empty()) return "tap " + path;
  const engine::Vec2 centre = centreOnScreen(node);
  return "tap " + std::to_string(int(centre.x)) + " " + std::to_string(int(centre.y));
}

}  // namespace

std::vector<std::string> MonkeyRecovery::next(HeadlessHost& host, double elapsed) {
  engine::Director& director = engine::Director::instance();
  // The time since the last try, when touches were shut for a step still playing, is not the
  // way out's: it waits for the step, as a child watches it.
  const bool stepPlaying =
      !director.isEnded() && gameTouchesShut() && gameHasWorkToCome() && !openDialog();
  if (stepPlaying) allowed_ = std::min(kLongestSeconds, allowed_ + (elapsed - lastAsked_));
  lastAsked_ = elapsed;
  if (elapsed >= allowed_) return {};
  if (host.isFingerDown()) return {"up"};
  if (host.isInBackground()) return {"app foreground"};
  if (director.isEnded()) {
    allowed_ += kRelaunchSeconds;
    return {"restart"};
  }
  if (host.phone().isInterstitialShown()) return {"phone close"};
  if (director.isInTransition()) return {kPause};
  const std::string screen = mainLayerClassName(director.getRunningScene());
  if (screen == "GamePlaySceneSelection") return {};
  if (openDialog()) return {"key back", kAfterDialog};
  if (const engine::Node* home = rewardPopupHome()) return {tapOn(home), kPause};
  if (screen == "MainMenu") {
    if (const engine::Node* play = host.findNode("@Play")) return {tapOn(play), kPause};
  }
  if (const engine::Node* home = homeButton()) return {tapOn(home), kPause};
  return {kPause};
}
