// WardrobeStation: the dress-up and make-up stations, near twins that differ only in their
// look table (files, folders, sounds, skeleton paths, reactions). The girl stands in the middle,
// a bar of five category buttons opens a tray of three thumbnails per page and four pages;
// touching a thumbnail flies the item onto the girl, changes that part of her skeleton and
// plays a sound, a sparkle and a short girl animation. There is no end: the player leaves by
// next or home, and may take photos once something has been put on.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "stations/station_frame.h"
#include "stations/tool_board.h"

namespace engine {
class Sprite;
}  // namespace engine

inline constexpr int kCategoryCount = 5;
inline constexpr int kPageCount = 4;
inline constexpr int kSlotsPerPage = 3;

using NodePath = std::vector<const char*>;

// A second skin that changes together with a category's target.
struct ExtraChange {
  NodePath path;              // from the girl node
  const char* picturePrefix;  // + (item + 1) + ".png"; null: the picture stays
};

struct WardrobeCategory {
  const char* folder;    // item folder + n + ".png"; thumbnails folder + "Small/" + n + ".png"
  NodePath target;       // from the girl node
  const char* reaction;  // the girl animation after the item lands
  std::optional<ExtraChange> extra;
  std::optional<engine::Vec2> moveTargetTo;  // where the target goes each time it changes
};

struct WardrobeLook {
  const char* buttonBgFile;
  const char* startEffect;
  const char* selectionPrefix;  // + k + ".mp3", k = 0..4
  const char* applyPrefix;      // + k + ".mp3", k = 0..4
  engine::Vec2 firstSlot;       // slot 0 of the tray; slots 1 and 2 are shared
  std::array<WardrobeCategory, kCategoryCount> categories;
};

// The row both wardrobe stations share: 72-point buttons 90 apart, 20 from the screen edges and
// clear of the category bar, the sound and camera buttons between home and next; the apply
// sparkle and the two sweeps.
ButtonRow wardrobeButtonRow();

class WardrobeStation : public StationFrame {
 public:
  bool init(engine::PhysicsWorld* world) override;
  void onEnterTransitionDidFinish() override;

  // Shows the three thumbnails of the current category and page, hides the rest.
  void gridFun();
  // Hides every thumbnail and slides the tray off the right edge.
  void gridFunOut();
  // An open tray's first thumbnail; else the first category nothing has been put on from yet;
  // once every category has been used, the next button.
  Guide guide() const override;

  // Flies the item from the touch point onto the target, then puts it on.
  void updateTexture(int category, const std::string& picture, engine::Sprite* thumbnail,
                     engine::Sprite* target, engine::Vec2 touchPoint);
  // The end of a capture: buttons and tray back, the picture flies away.
  void onScreenShot(bool succeeded, const std::string& path);

 protected:
  WardrobeStation(const StationRecord& record, const WardrobeLook& look);

  bool cameraArmed() const override { return itemApplied_; }
  void takePhoto() override;

 private:
  // The tray's thumbnails answer a touch that no tool took.
  bool touchBegan(engine::Vec2 point) override;
  void findTargets();
  void buildTray();
  void startSparkleSweeps();
  void addTrayTools();
  void openTray(int category);
  void turnPage(int step);
  // True when a thumbnail was hit.
  bool pickThumbnail(engine::Vec2 point);
  void applyItem(int category, const std::string& picture, engine::Sprite* target);
  engine::Sprite* thumbnail(int category, int page, int slot) const;
  std::vector<engine::Node*> photoHiddenNodes() const;

  const WardrobeLook& look_;
  std::array<engine::Sprite*, kCategoryCount> targets_{};  // skins of the girl
  std::array<engine::Sprite*, kCategoryCount> extraTargets_{};
  // The category buttons (armed by the intro) and the page arrows (always armed), in the
  // dispatch's order; the thumbnails follow them while the tray is open. A category whose button
  // the pack lacks has no row.
  struct CategoryTool {
    int category;
    int tool;
  };
  std::vector<CategoryTool> categoryTools_;
  engine::Node* buttonBg_ = nullptr;
  engine::Node* tray_ = nullptr;
  engine::Node* nextPageArrow_ = nullptr;
  engine::Node* previousPageArrow_ = nullptr;
  std::array<engine::Sprite*, kCategoryCount * kPageCount * kSlotsPerPage> thumbnails_{};
  engine::Ref<engine::Timeline> trayTimeline_;
  int currentCategory_ = 0;
  int currentPage_ = 0;
  bool trayOpen_ = false;
  bool itemApplied_ = false;
  int lastItem_ = 0;
  std::array<bool, kCategoryCount> categoryUsed_{};  // something of it has been put on
};
