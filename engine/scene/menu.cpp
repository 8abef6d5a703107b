/*
 * Lets one finger at a time press the items of a menu. A touch that begins on an item stores it in
 * tracked_, moves select and unselect that same item, and a release over it activates it. Release,
 * cancel, disabling and leaving the scene all pass through endTracking, so no item stays selected
 * without a touch.
 */
#include "engine/scene/menu.h"

#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/node_visibility.h"

namespace engine {

Menu* Menu::create(const std::vector<MenuItem*>& items) {
  Menu* menu = makeAutoreleased<Menu>();
  for (MenuItem* item : items) {
    assert(item && "null menu item");
    if (item) menu->addChild(item);
  }
  return menu;
}

Menu* Menu::createWithItem(MenuItem* item) {
  return create({item});
}

Menu::Menu() {
  // Read once, when the menu is made; a view set later does not change its size. A visible size of
  // 960 x 640 gives the position (480, 320).
  const Size visible = Director::instance().getVisibleSize();
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(visible);
  setPosition(visible.width / 2, visible.height / 2);

  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
  listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
  listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
  listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) endTracking();
}

void Menu::onExit() {
  endTracking();
  Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
  // The items' boxes are in the menu's space, as it is their parent.
  const Vec2 local = convertToNodeSpace(worldPoint);
  const auto& children = getChildren();
  // Searched from the back, so where items overlap the later child gets the touch. Children that
  // are not menu items are passed over.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && isTouchable(item) && item->isEnabled() &&
        item->getBoundingBox().containsPoint(local)) {
      return item;
    }
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  // A second finger is refused while an item is tracked.
  if (!enabled_ || tracked_ || !isTouchable(this)) return false;
  MenuItem* item = itemAt(touch->getLocation());
  if (!item) return false;
  tracked_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  MenuItem* item = tracked_.get();
  if (!item) return;
  // Sliding onto another item unselects the tracked one but does not select the other; sliding
  // back selects it again.
  const bool inside = enabled_ && itemAt(touch->getLocation()) == item;
  if (inside != item->isSelected()) inside ? item->selected() : item->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
  // Holds the item through activate, since endTracking drops the menu's reference. Tracking ends
  // first, so the item is already unselected when its action runs.
  Ref<MenuItem> item = tracked_.get();
  endTracking();
  // The menu or item may have been disabled or hidden while the finger was down.
  if (item && enabled_ && isTouchable(this) && itemAt(touch->getLocation()) == item) {
    item->activate();
  }
}

void Menu::onTouchCancelled() {
  endTracking();
}

void Menu::endTracking() {
  if (MenuItem* item = tracked_.get()) item->unselected();
  tracked_.reset();
}

}  // namespace engine
