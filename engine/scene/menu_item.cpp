/*
 * Keeps an item's state, fires its callback and shows the picture that fits the state. The setters
 * and state changes of MenuItemImage end in showCurrentImage, which leaves at most one of the
 * item's images visible. It reads the base class flags, so those have to change before it is
 * called.
 */
#include "engine/scene/menu_item.h"

namespace engine {

MenuItem::MenuItem() {
  setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  Ref<MenuItem> keep(this);  // the callback may remove the item from its menu
  // The copy keeps the running function alive if the callback sets a new one on this item.
  Callback callback = callback_;
  callback(this);
}

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& selectedPath,
                                     Callback callback) {
  return create(normalPath, selectedPath, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& selectedPath,
                                     const std::string& disabledPath, Callback callback) {
  MenuItemImage* item = makeAutoreleased<MenuItemImage>();
  item->setNormalImage(Sprite::create(normalPath));
  if (!selectedPath.empty()) item->setSelectedImage(Sprite::create(selectedPath));
  if (!disabledPath.empty()) item->setDisabledImage(Sprite::create(disabledPath));
  item->setCallback(std::move(callback));
  return item;
}

MenuItemImage::MenuItemImage() = default;

// One sprite may fill several slots (the game shows the same picture normal and selected); it is
// a child once and leaves only when no slot holds it.
void MenuItemImage::replaceImage(Ref<Sprite>& slot, Sprite* image) {
  if (slot == image) return;
  Ref<Sprite> old = slot;
  slot = image;
  // The slot already holds the new image here, so the test sees the final state: with S as both
  // normal and selected, replacing normal leaves S in selected_ and S stays a child.
  if (old && old != normal_ && old != selected_ && old != disabled_) removeChild(old);
  if (image && image->getParent() != this) {
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image);
  }
  showCurrentImage();
}

void MenuItemImage::setNormalImage(Sprite* image) {
  replaceImage(normal_, image);
  setContentSize(image ? image->getContentSize() : Size());
}

void MenuItemImage::setSelectedImage(Sprite* image) {
  replaceImage(selected_, image);
}

void MenuItemImage::setDisabledImage(Sprite* image) {
  replaceImage(disabled_, image);
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  showCurrentImage();
}

void MenuItemImage::selected() {
  MenuItem::selected();
  showCurrentImage();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  showCurrentImage();
}

void MenuItemImage::showCurrentImage() {
  Sprite* shown = normal_.get();
  if (!isEnabled() && disabled_) {
    shown = disabled_.get();
  } else if (isEnabled() && isSelected() && selected_) {
    shown = selected_.get();
  }
  // Visibility is decided by comparing sprites, not slots, so one that fills two slots stays
  // visible when either is shown.
  for (Sprite* image : {normal_.get(), selected_.get(), disabled_.get()}) {
    if (image) image->setVisible(image == shown);
  }
}

}  // namespace engine
