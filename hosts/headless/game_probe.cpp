/*
 * Answers questions about the running game by searching its node tree afresh on each call and
 * keeping nothing between calls. The searches for a dialog or a home button start from the running
 * scene and find nothing during a transition, while the touch lock and pending work are still
 * looked up then. Nodes are told apart by class, name or picture path, so renaming a node or a
 * picture in a scene can change the answers here.
 */
#include "hosts/headless/game_probe.h"

#include <array>
#include <string_view>

#include "engine/core/main_thread_queue.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "hosts/headless/node_path.h"
#include "scenes/exit_menu.h"
#include "scenes/main_ad.h"
#include "stations/station_frame.h"
#include "vocabulary/settings_keys.h"

using engine::Node;

namespace {

// The first node below `root` (depth-first, draw order) for which `match` holds.
template <class Match>
Node* findBelow(Node* root, const Match& match) {
  // A null root is allowed, so callers pass runningScene() straight in. The root itself is not
  // tested, and a matching parent wins over its descendants.
  if (!root) return nullptr;
  for (Node* child : root->getChildren()) {
    if (match(child)) return child;
    if (Node* found = findBelow(child, match)) return found;
  }
  return nullptr;
}

Node* runningScene() {
  engine::Director& director = engine::Director::instance();
  return director.isInTransition() ? nullptr : director.getRunningScene();
}

std::string_view pictureOf(const Node* node) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
    return sprite->getPicturePath();
  if (const auto* item = dynamic_cast<const engine::MenuItemImage*>(node)) {
    if (const engine::Sprite* image = item->getNormalImage()) return image->getPicturePath();
  }
  return {};
}

bool inRewardPopup(const Node* node) {
  // Looks at the direct parent only; a node nested deeper in the popup does not count.
  return node->getParent() && node->getParent()->getName() == "levelUpMenu";
}

bool hasWorkBelow(const Node* node) {
  if (node->hasWorkThatEnds()) return true;
  for (const Node* child : node->getChildren()) {
    if (hasWorkBelow(child)) return true;
  }
  return false;
}

}  // namespace

bool isWithinReach(const Node* node) {
  if (!engine::isTouchable(node)) return false;
  const engine::Rect box = boxOnScreen(node);
  const engine::Vec2 centre = box.center();
  // The edges count as inside: a centre at x = 960 is in reach, one at 961 is not. A button partly
  // off the screen passes as long as its centre is on it.
  return box.size.width >= 2 && box.size.height >= 2 && centre.x >= 0 && centre.x <= 960 &&
         centre.y >= 0 && centre.y <= 640;
}

std::optional<OpenDialog> openDialog() {
  Node* dialog = findBelow(runningScene(), [](Node* node) {
    if (const auto* exit = dynamic_cast<const exitMenu*>(node)) return exit->isOpen();
    if (const auto* overlay = dynamic_cast<const mainAd*>(node))
      return overlay->isExitDialogOpen() || overlay->isPrivacyPageOpen();
    return false;
  });
  if (!dialog) return std::nullopt;
  const auto* overlay = dynamic_cast<const mainAd*>(dialog);
  // The search matched an open dialog, so an overlay without its exit dialog must be showing the
  // privacy page. If both are open, the exit dialog is named; an exitMenu leaves overlay null and
  // gets that name too.
  const bool privacy = overlay && !overlay->isExitDialogOpen();
  return OpenDialog{dialog, privacy ? "privacy page" : "exit dialog"};
}

bool isPartOf(const Node* node, const OpenDialog& dialog) {
  for (; node; node = node->getParent()) {
    if (node == dialog.owner) return true;
  }
  return false;
}

bool gameTouchesShut() {
  // A store without this key counts as touches open.
  if (!engine::SettingsStore::shared().getBool(keys::kTouchState, true)) return true;
  auto* station =
      dynamic_cast<StationFrame*>(mainLayer(engine::Director::instance().getRunningScene()));
  return station && !station->takesTouches();
}

bool gameHasWorkToCome() {
  engine::Director& director = engine::Director::instance();
  // The queues are asked first, as they need no walk through the tree.
  if (director.isInTransition() || director.hasPostDrawTasks()) return true;
  if (!engine::MainThreadQueue::instance().empty() ||
      engine::NetworkPacing::instance().hasPending())
    return true;
  const Node* scene = director.getRunningScene();
  return scene && hasWorkBelow(scene);
}

Node* rewardPopupHome() {
  return findBelow(runningScene(), [](Node* node) {
    return node->getName() == "home" && inRewardPopup(node) && isWithinReach(node);
  });
}

Node* homeButton() {
  return findBelow(runningScene(), [](Node* node) {
    // A button goes by its name or by its picture, so one named otherwise is still found if it
    // shows home.png.
    const bool home =
        (node->getName() == "home" && !inRewardPopup(node)) || pictureOf(node) == "home.png";
    return home && isWithinReach(node);
  });
}

bool leavesTheScreen(const Node* node) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "home", "next", "next_btn", "replay", "camera", "capture", "Play", "yes"};
  static constexpr std::array<std::string_view, 4> kPictures = {"home.png", "next.png",
                                                                "replay.png", "camera.png"};
  const std::string& name = node->getName();
  // Names must match whole and in case: "Play" leaves the screen, "play" does not. The length test
  // at the end likewise takes "button3" but not "button12".
  for (std::string_view leaving : kNames) {
    if (name == leaving) return true;
  }
  const std::string_view picture = pictureOf(node);
  for (std::string_view leaving : kPictures) {
    if (picture == leaving) return true;
  }
  // The map's station buttons: "button0" to "button9".
  return name.size() == 7 && name.starts_with("button") && name[6] >= '0' && name[6] <= '9';
}
