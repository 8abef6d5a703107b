// ExitDialog: the exit confirmation that the main menu's promotion overlay and the stations'
// exit menu share. The plain dialog ("exitMenu.csb": a door, a tick for "yes" and a cross for
// "no") or, when the exit picture is on disk, the one with rate-us and two promoted apps
// ("exitMenuLand.csb"), whose cells come from the 400 x 400 exit picture. The dialog's files keep
// every button off the screen until "exitIn" has played, so the button tests may run whether or
// not the dialog is open.
#pragma once

#include <array>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/document/timeline.h"

namespace engine {
class Node;
}  // namespace engine

class ExitDialog {
 public:
  // Drawn above everything of the screen it opens over.
  static constexpr float kGlobalZ = 20;

  enum class Button { None, No, RateUs, App0, App1, Yes };

  // Loads the plain dialog into `owner` (placed at the centre, global z-order 20).
  void buildPlain(engine::Node* owner);
  // Loads the dialog with pictures from the stored exit document and exit picture; the plain one
  // when the picture path is "NULL".
  void buildWithPictures(engine::Node* owner);
  bool isBuilt() const { return root_ != nullptr; }
  bool hasPromotedApps() const { return apps_[0] != nullptr; }

  // Chooses one of the two pairs of promoted apps at random and shows its cells.
  void choosePair();
  int pair() const { return pair_; }

  // The first button whose box holds the world point, in the order no, rate-us, the two apps,
  // yes; None before the dialog is built.
  Button buttonAt(engine::Vec2 worldPoint) const;
  // Opens the store page the button links to (rate-us and the two apps); nothing for the others.
  void openStorePageOf(Button button) const;

  void playIn();
  void playOut();

 private:
  void load(engine::Node* owner, const char* file);

  // Children of the owner's tree, so they live as long as it does.
  engine::Node* root_ = nullptr;
  engine::Node* panel_ = nullptr;
  engine::Node* yes_ = nullptr;
  engine::Node* no_ = nullptr;
  engine::Node* rateUs_ = nullptr;
  std::array<engine::Node*, 2> apps_{nullptr, nullptr};
  engine::Ref<engine::Timeline> timeline_;
  std::array<std::string, 4> exitIds_;
  int pair_ = 0;
};
