// GameProbe: what the play checks and the monkey need to know of the running game beyond its
// node tree: the dialog open over the screen (which shields everything under it), whether the
// game's touches are shut, and the buttons a player leaves a screen by. Read only: asking
// changes nothing in the game.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Node;
}  // namespace engine

struct OpenDialog {
  const engine::Node* owner;  // the layer whose listener is the dialog's own
  std::string name;           // for messages: "exit dialog", "privacy page"
};

// The dialog open over the running scene: the exit dialog of a station, the map or the snapshot
// scene; the main menu's exit dialog or privacy page. None while a transition runs.
std::optional<OpenDialog> openDialog();
// Whether `node` is the dialog's owner or lies below it.
bool isPartOf(const engine::Node* node, const OpenDialog& dialog);

// The touch lock ("touchState" false), or a station that takes no touch now for reasons of its
// own (a curler landing, a meal being served, the cake kitchen's touch-block flag, a tool's
// let-go, the loading screen over it).
bool gameTouchesShut();

// Whether anything in the running scene still has work that ends on its own (a finite action, a
// callback due a limited number of times), or the frame loop has something queued for the game
// (a main-thread task, a network answer, a scene change): anything that may yet open touches.
bool gameHasWorkToCome();

// Touchable (engine::isTouchable: shown, nothing scaled to 0), at least 2 x 2 points on screen,
// its centre inside the design area: a finger can reach it.
bool isWithinReach(const engine::Node* node);

// The reward popup's home button while the popup is up and can be touched (a station's popup or
// the cake kitchen's own), else null.
engine::Node* rewardPopupHome();
// The screen's own way back: a shown home button (a station's, the map's, the snapshot's), else
// null.
engine::Node* homeButton();
// Whether touching the node leaves the screen or ends the game: home, next, replay, the camera,
// the map's station buttons, Play, the exit dialog's "yes".
bool leavesTheScreen(const engine::Node* node);
