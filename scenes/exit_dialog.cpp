/*
 * Builds one of two exit dialogs, animates it and tells its owner which button a world point hits.
 * Both builds go through load, which fills the common nodes and the timeline; only the picture
 * build adds rate-us and the apps, whose null pointers otherwise mark the plain dialog. choosePair
 * sets the pair that openStorePageOf later turns into an id, so the cells shown and the link
 * opened agree.
 */
#include "scenes/exit_dialog.h"

#include <cstdlib>

#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/node.h"
#include "engine/scene/node_visibility.h"
#include "engine/scene/sprite.h"
#include "promo/promotion_documents.h"
#include "promo/store_link.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kPlainFile = "exitMenu.csb";
constexpr const char* kPicturesFile = "exitMenuLand.csb";
constexpr const char* kNull = "NULL";
constexpr float kDoorLift = 80;  // the plain dialog has no app row: its door sits higher
constexpr float kCell = 200;     // the exit picture is 2 x 2 cells

// A node's box is in its parent's space, so the point is converted there first; a button that was
// not loaded is null and holds nothing.
bool holds(const Node* node, Vec2 worldPoint) {
  if (!node || !isTouchable(node) || !node->getParent()) return false;
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(worldPoint));
}

}  // namespace

void ExitDialog::load(Node* owner, const char* file) {
  root_ = SceneDocuments::createNode(file);
  root_->setPosition(480, 320);
  root_->setAnchorPoint({0.5f, 0.5f});
  root_->setGlobalZOrder(kGlobalZ);
  owner->addChild(root_, 0);
  timeline_ = SceneDocuments::runTimelinePaused(root_, file);
  panel_ = childNamed(root_, "text");
  yes_ = childNamed(panel_, "yes");
  no_ = childNamed(panel_, "no");
}

void ExitDialog::buildPlain(Node* owner) {
  load(owner, kPlainFile);
  if (Node* door = childNamed(panel_, "Sprite_1")) {
    door->setPosition(door->getPositionX(), door->getPositionY() + kDoorLift);
  }
}

void ExitDialog::buildWithPictures(Node* owner) {
  SettingsStore& store = SettingsStore::shared();
  const std::string picture = store.getString(keys::kExitImagePath, kNull);
  // With no picture stored, rateUs_ and apps_ stay null, so buttonAt passes over them and
  // choosePair returns early.
  if (picture == kNull) {
    buildPlain(owner);
    return;
  }
  load(owner, kPicturesFile);
  rateUs_ = childNamed(panel_, "rateus");
  apps_ = {childNamed(panel_, "exitAd_0"), childNamed(panel_, "exitAd_1")};
  exitIds_ = parseExitDocument(store.getString(keys::kRulesExitMetaResponce), "").ids;
  for (Node* app : apps_) {
    if (auto* sprite = dynamic_cast<Sprite*>(app)) sprite->setTexture(picture);
  }
  choosePair();
}

void ExitDialog::choosePair() {
  if (!hasPromotedApps()) return;
  // Pair 0 shows the row at y 0 for ids 0 and 1, pair 1 the row at y 200 for ids 2 and 3.
  pair_ = std::rand() % 2;
  const float row = pair_ == 0 ? 0 : kCell;
  for (int i = 0; i < 2; ++i) {
    if (auto* sprite = dynamic_cast<Sprite*>(apps_[i])) {
      sprite->setTextureRect(Rect(i * kCell, row, kCell, kCell));
    }
  }
}

ExitDialog::Button ExitDialog::buttonAt(Vec2 worldPoint) const {
  if (!isBuilt()) return Button::None;
  if (holds(no_, worldPoint)) return Button::No;
  if (holds(rateUs_, worldPoint)) return Button::RateUs;
  if (holds(apps_[0], worldPoint)) return Button::App0;
  if (holds(apps_[1], worldPoint)) return Button::App1;
  if (holds(yes_, worldPoint)) return Button::Yes;
  return Button::None;
}

void ExitDialog::openStorePageOf(Button button) const {
  switch (button) {
    case Button::RateUs:
      openStorePage(kOwnPackageId);
      break;
    case Button::App0:
    case Button::App1: {
      // App1 with pair 1 gives 1 * 2 + 1 = 3, the last of the four ids; an id that read as empty
      // is refused by openStorePage.
      const int index = pair_ * 2 + (button == Button::App1 ? 1 : 0);
      openStorePage(exitIds_[static_cast<std::size_t>(index)]);
      break;
    }
    default:
      break;
  }
}

void ExitDialog::playIn() {
  if (timeline_) timeline_->play("exitIn", false);
}

void ExitDialog::playOut() {
  if (timeline_) timeline_->play("exitOut", false);
}
