// MenuItem and MenuItemImage: the touchable entries of a Menu. The menu does the touch
// handling; an item knows its state (enabled, selected while pressed) and its callback.
//
// MenuItemImage shows its normal image, the selected image while pressed and, when it has one,
// the disabled image while disabled. The images are children of the item; the item's content
// size is the normal image's.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Object* sender)>;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }

  // Pressed and released: shown while a touch that began on the item stays on it.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  // Fires the callback (when enabled) with the item as sender.
  virtual void activate();

 protected:
  MenuItem();

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemImage : public MenuItem {
 public:
  // A missing picture gives an empty image (logged and reported by the texture cache).
  static MenuItemImage* create(const std::string& normalPath, const std::string& selectedPath,
                               Callback callback);
  static MenuItemImage* create(const std::string& normalPath, const std::string& selectedPath,
                               const std::string& disabledPath, Callback callback);
  MenuItemImage();

  void setNormalImage(Sprite* image);
  void setSelectedImage(Sprite* image);
  void setDisabledImage(Sprite* image);
  Sprite* getNormalImage() const { return normal_.get(); }
  Sprite* getSelectedImage() const { return selected_.get(); }
  Sprite* getDisabledImage() const { return disabled_.get(); }

  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;

 private:
  void replaceImage(Ref<Sprite>& slot, Sprite* image);
  void showCurrentImage();

  Ref<Sprite> normal_, selected_, disabled_;
};

}  // namespace engine
