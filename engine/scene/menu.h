// Menu: a full-screen node holding menu items, with its own one-touch swallowing listener bound
// to it (scene-graph priority).
//
// A touch is taken only when it begins on an enabled, visible item while the menu is enabled and
// it and every ancestor are visible; the item shows selected while the touch stays on it, and
// its callback fires when the touch ends on the item it began on. Hit tests use each item's
// bounding box in the menu's space. Like the common engines, a menu starts centred on the
// visible area and ignores its anchor, so items are placed relative to the menu's position.
#pragma once

#include <vector>

#include "engine/input/event_listener.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/node.h"

namespace engine {

class Menu : public Node {
 public:
  static Menu* create(const std::vector<MenuItem*>& items = {});
  static Menu* createWithItem(MenuItem* item);
  Menu();

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // The item a touch has selected, or null.
  MenuItem* getSelectedItem() const { return tracked_.get(); }

  void onExit() override;

 private:
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled();
  // The enabled, visible item under a world point, top-most first.
  MenuItem* itemAt(Vec2 worldPoint) const;
  void endTracking();

  bool enabled_ = true;
  WeakRef<MenuItem> tracked_;  // the item the current touch began on
  Ref<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
