/*
 * Turns touches on a tray of thumbnails into pictures worn by the girl. A category button opens
 * the tray; a hit thumbnail closes it and passes through pickThumbnail and updateTexture to
 * applyItem, which changes the skin once the flight has landed. The current category and page
 * select the thumbnails shown, while trayOpen_ decides whether they take touches and where guide
 * points. Files, sounds and skeleton paths come from the look table, so the code itself deals in
 * category and item numbers.
 */
#include "stations/wardrobe_station.h"

#include <cstdlib>

#include "engine/action/composite_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/motion_actions.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/document/timeline.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "scenes/photo_capture.h"
#include "scenes/sound_paths.h"
#include "stations/step_sequence.h"

using namespace engine;

namespace {

constexpr int kVariants = 5;  // numbered selection and application effects

constexpr Vec2 kTrayOpen{882.52f, 299.69f};
// Both places have the same y, so the tray slides sideways only, by 1028.11 - 882.52 = 145.59.
constexpr Vec2 kTrayAway{1028.11f, 299.69f};
constexpr double kTraySlideSeconds = 0.5;
constexpr float kSlotX = 97.27f;
constexpr float kSlotY1 = 241.55f;
constexpr float kSlotY2 = 91.49f;
constexpr int kThumbnailZ = 2;

constexpr double kCurtainWait = 3.0;
constexpr double kTrayArrivalWait = 1.5;

constexpr double kFlightSeconds = 0.7;
constexpr float kFlightScale = 0.5f;
constexpr int kFlightZ = 5;
constexpr double kTrailLinger = 1.0;

// The apply sparkle and the two sweeps, in the button row's order.
constexpr std::size_t kApplySparkle = 0;
constexpr std::size_t kFirstSweep = 1;
constexpr std::size_t kSecondSweep = 2;

constexpr Vec2 kFirstSweepHome{-49.01f, 261.4f};
constexpr Vec2 kSecondSweepHome{1004, 231};
constexpr double kFirstSweepRest = 8;
constexpr double kSecondSweepRest = 10;

std::string numbered(const char* prefix, int number, const char* suffix) {
  return prefix + std::to_string(number) + suffix;
}

// One of the five numbered effects, chosen at random.
std::string randomVariant(const char* prefix) {
  // The remainder is 0 to 4, matching files numbered from 0; the item pictures are numbered from
  // 1.
  return numbered(prefix, std::rand() % kVariants, ".mp3");
}

// Walks down one child name at a time. A missing name turns the rest of the walk into null, and a
// last node that is not a Sprite also gives null, so callers have to expect it.
Sprite* spriteAtPath(Node* girl, const NodePath& path) {
  Node* node = girl;
  for (const char* name : path) {
    node = node ? childNamed(node, name) : nullptr;
  }
  return dynamic_cast<Sprite*>(node);
}

}  // namespace

ButtonRow wardrobeButtonRow() {
  const ParticleSlot sweep{"particles/moveParticle.plist", {480, 320}, 6};
  return ButtonRow{{60, 582},
                   {400, 582},
                   Vec2{240, 582},
                   {150, 582},
                   {{"particles/DressUpEnd.plist", {480, 320}, 5}, sweep, sweep}};
}

// look_ is kept as a reference, so the table handed in has to outlive the station.
WardrobeStation::WardrobeStation(const StationRecord& record, const WardrobeLook& look)
    : StationFrame(record), look_(look) {}

bool WardrobeStation::init(PhysicsWorld* world) {
  if (!initFrame(world)) return false;
  currentCategory_ = currentPage_ = lastItem_ = 0;
  trayOpen_ = itemApplied_ = false;
  categoryUsed_.fill(false);

  // The order matters: findTargets searches the girl, and addTrayTools needs the button bar and
  // the arrows that buildTray looks up.
  loadScene();
  loadGirl();
  findTargets();
  buildTray();
  addTrayTools();
  LoadButton();
  return true;
}

void WardrobeStation::findTargets() {
  for (int c = 0; c < kCategoryCount; ++c) {
    const WardrobeCategory& category = look_.categories[c];
    targets_[c] = spriteAtPath(girl(), category.target);
    if (category.extra) extraTargets_[c] = spriteAtPath(girl(), category.extra->path);
  }
}

void WardrobeStation::buildTray() {
  buttonBg_ = childNamed(sceneNode(), "ButtonBg");
  // Without a "ButtonBg" node the scene node takes its place, and a missing "grid" is replaced by
  // an empty node below, so the later code can use buttonBg_ and tray_ without null checks.
  if (!buttonBg_) buttonBg_ = sceneNode();
  trayTimeline_ = SceneDocuments::runTimelinePaused(buttonBg_, look_.buttonBgFile);
  tray_ = childNamed(buttonBg_, "grid");
  if (!tray_) {
    tray_ = Node::create();
    buttonBg_->addChild(tray_);
  }
  nextPageArrow_ = childNamed(tray_, "gridbtn1");
  previousPageArrow_ = childNamed(tray_, "gridbtn2");

  const std::array<Vec2, kSlotsPerPage> slots{look_.firstSlot, Vec2(kSlotX, kSlotY1),
                                              Vec2(kSlotX, kSlotY2)};
  for (int c = 0; c < kCategoryCount; ++c) {
    for (int p = 0; p < kPageCount; ++p) {
      for (int s = 0; s < kSlotsPerPage; ++s) {
        // Item numbers run on across the pages from 1 to 12: page 2, slot 1 is 2 * 3 + 1 + 1 = 8.
        // The tag is one less, the item's index from 0.
        const int n = p * kSlotsPerPage + s + 1;
        Sprite* thumb = Sprite::create(look_.categories[c].folder + std::string("Small/") +
                                       std::to_string(n) + ".png");
        thumb->setPosition(slots[s]);
        // Named for tests and play scripts: "thumb" + category + "-" + item number.
        thumb->setName("thumb" + std::to_string(c) + "-" + std::to_string(n));
        tray_->addChild(thumb, kThumbnailZ, n - 1);
        // Flat index by category, then page, then slot, as thumbnail() reads it: category 1, page
        // 2, slot 1 is (1 * 4 + 2) * 3 + 1 = 19.
        thumbnails_[(c * kPageCount + p) * kSlotsPerPage + s] = thumb;
      }
    }
  }
}

void WardrobeStation::addTrayTools() {
  for (int c = 0; c < kCategoryCount; ++c) {
    if (Node* button = childNamed(buttonBg_, "btn" + std::to_string(c))) {
      // The category is stored beside its tool because a missing button adds no entry, so a
      // position in categoryTools_ need not equal the category number. These tools are left
      // unarmed for the intro.
      categoryTools_.push_back(
          {c, board_.add(
                  {.node = button, .staysArmed = true, .onTouch = [this, c] { openTray(c); }})});
    }
  }
  for (auto [arrow, step] : {std::pair{nextPageArrow_, +1}, std::pair{previousPageArrow_, -1}}) {
    if (!arrow) continue;
    board_.arm(board_.add(
        {.node = arrow, .staysArmed = true, .onTouch = [this, step = step] { turnPage(step); }}));
  }
}

Sprite* WardrobeStation::thumbnail(int category, int page, int slot) const {
  return thumbnails_[(category * kPageCount + page) * kSlotsPerPage + slot];
}

void WardrobeStation::onEnterTransitionDidFinish() {
  StationFrame::onEnterTransitionDidFinish();
  playEffect(look_.startEffect);
  Steps intro;
  intro.wait(kCurtainWait)
      .play(sceneTimeline(), "CurtinAni", true)
      .play(trayTimeline_, "GridCome")
      .wait(kTrayArrivalWait)
      .play(trayTimeline_, "ButtonAni", true);
  // Arming is queued as the last part of the intro, after both waits and the timelines, so the
  // category buttons stay dead until then.
  for (const CategoryTool& button : categoryTools_) intro.arm(board_, button.tool);
  intro.runOn(this);
  startSparkleSweeps();
}

void WardrobeStation::startSparkleSweeps() {
  runSparkleSweep(particle(kFirstSweep), kFirstSweepHome,
                  {{415.79f, 547}, {729.4f, 245.55f}, {912.24f, 519.82f}, {1084.74f, 523.27f}},
                  kFirstSweepRest);
  runSparkleSweep(particle(kSecondSweep), kSecondSweepHome,
                  {{649, 539}, {378, 218}, {47, 479}, {-64, 359}}, kSecondSweepRest);
}

void WardrobeStation::openTray(int category) {
  // currentPage_ is left alone, so a new category opens at the page last turned to.
  currentCategory_ = category;
  tray_->runAction(
      EaseAction::create(EaseKind::BackInOut, MoveTo::create(kTraySlideSeconds, kTrayOpen)));
  gridFun();
  // This has to follow gridFun, which stops all effects and would cut the sound off.
  playEffect(sounds::kSelection);
  trayOpen_ = true;
}

void WardrobeStation::turnPage(int step) {
  // Adding kPageCount keeps the sum from going negative, so the pages wrap both ways: from page 0,
  // a step of -1 gives (0 - 1 + 4) % 4 = 3, and from page 3, +1 gives 0.
  currentPage_ = (currentPage_ + step + kPageCount) % kPageCount;
  gridFun();
}

bool WardrobeStation::pickThumbnail(Vec2 point) {
  for (int p = 0; p < kPageCount; ++p) {
    for (int s = 0; s < kSlotsPerPage; ++s) {
      Sprite* thumb = thumbnail(currentCategory_, p, s);
      if (!answers(thumb, point)) continue;
      // Counted from 0 over all pages, while the picture files count from 1: page 1, slot 2 is
      // item 5 and loads "6.png" from the category's folder.
      const int item = p * kSlotsPerPage + s;
      playEffect(randomVariant(look_.selectionPrefix));
      // Cleared at the touch, not at the landing, so the thumbnails take no second pick while the
      // item flies. itemApplied_ is also set here, which arms the camera before the skin has
      // changed.
      trayOpen_ = false;
      itemApplied_ = true;
      categoryUsed_[currentCategory_] = true;
      lastItem_ = item;
      updateTexture(currentCategory_,
                    numbered(look_.categories[currentCategory_].folder, item + 1, ".png"), thumb,
                    targets_[currentCategory_], point);
      return true;
    }
  }
  return false;
}

void WardrobeStation::gridFun() {
  // Thumbnails of every category share the tray and the same three places, so all are hidden
  // before the current page's three are shown.
  for (Sprite* thumb : thumbnails_) thumb->setVisible(false);
  for (int s = 0; s < kSlotsPerPage; ++s) {
    stopAllEffect();
    thumbnail(currentCategory_, currentPage_, s)->setVisible(true);
  }
}

void WardrobeStation::gridFunOut() {
  // The thumbnails vanish at once and the tray slides away empty. trayOpen_ is not touched here;
  // pickThumbnail has already cleared it.
  for (Sprite* thumb : thumbnails_) thumb->setVisible(false);
  tray_->runAction(
      EaseAction::create(EaseKind::BackInOut, MoveTo::create(kTraySlideSeconds, kTrayAway)));
}

// With no target, or one without a parent, the destination is the touch point: the picture stays
// there for the flight time and the landing steps still run.
void WardrobeStation::updateTexture(int category, const std::string& picture, Sprite*,
                                    Sprite* target, Vec2 touchPoint) {
  // The flight happens in the layer, so the destination is taken into the layer's space (the
  // same as world space unless the layer is squeezed for a banner).
  const Vec2 destination =
      target && target->getParent()
          ? convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()))
          : touchPoint;
  gridFunOut();

  Sprite* flying = Sprite::create(picture);
  flying->setPosition(touchPoint);
  flying->setScale(kFlightScale);
  addChild(flying, kFlightZ);

  // The first sweep's particle system doubles as the flight's trail. It moves for the same 0.7
  // seconds as the picture, then stops emitting and waits another second for its last particles.
  ParticleSystem* trail = particle(kFirstSweep);
  trail->setPosition(touchPoint);
  Steps()
      .burst(trail)
      .then([destination] { return MoveTo::create(kFlightSeconds, destination); })
      .stopEmitting(trail)
      .wait(kTrailLinger)
      .runOn(trail);

  // The landing comes 0.7 seconds later, so the target is held weakly and looked up again then; if
  // it has gone, applyItem gets null.
  WeakRef<Sprite> weakTarget(target);
  Steps()
      .then([destination] {
        return EaseAction::create(EaseKind::CubicInOut,
                                  Spawn::create({MoveTo::create(kFlightSeconds, destination),
                                                 ScaleTo::create(kFlightSeconds, kFlightScale)}));
      })
      .call(this,
            [category, picture, weakTarget](WardrobeStation* self) {
              self->applyItem(category, picture, weakTarget.get());
            })
      .then([] { return RemoveSelf::create(); })
      .runOn(flying);
}

// A null target skips only the skin change; the sound, the sparkle and the girl's reaction still
// play.
void WardrobeStation::applyItem(int category, const std::string& picture, Sprite* target) {
  const WardrobeCategory& look = look_.categories[category];
  if (target) {
    target->setTexture(picture);
    target->setVisible(true);
    if (look.moveTargetTo) target->setPosition(*look.moveTargetTo);
  }
  playEffect(randomVariant(look_.applyPrefix));
  particle(kApplySparkle)->resetSystem();
  girlTimeline(1)->play(look.reaction, false);
  // The second skin needs all three: an extra entry, a picture prefix and a sprite found on the
  // girl. It takes the same item number as the main picture, so lastItem_ 5 loads the prefix with
  // 6.
  if (look.extra && look.extra->picturePrefix && extraTargets_[category]) {
    extraTargets_[category]->setTexture(numbered(look.extra->picturePrefix, lastItem_ + 1, ".png"));
  }
}

std::vector<Node*> WardrobeStation::photoHiddenNodes() const {
  // Both the start and the end of a capture build this list, so a node added here takes part in
  // both.
  return {homeButton(), cameraButton(), nextButton(), tray_};
}

void WardrobeStation::takePhoto() {
  startPhotoCapture(*this, photoHiddenNodes(), [this](bool succeeded, const std::string& path) {
    onScreenShot(succeeded, path);
  });
}

void WardrobeStation::onScreenShot(bool succeeded, const std::string&) {
  finishPhotoCapture(*this, succeeded, cameraButton(), photoHiddenNodes());
}

bool WardrobeStation::touchBegan(Vec2 point) {
  // The board is asked first, so a button or arrow lying over a thumbnail wins the touch.
  if (answerOnBoard(point)) return true;
  return trayOpen_ && pickThumbnail(point);
}

Guide WardrobeStation::guide() const {
  if (trayOpen_) {
    // Slot 0 of the page in view, not of the whole category, because only that page's thumbnails
    // are visible.
    Sprite* first = thumbnail(currentCategory_, currentPage_, 0);
    return canGuideTo(first) ? Guide{.touch = first} : Guide{};
  }
  // The category buttons answer once the intro has armed them.
  for (const CategoryTool& category : categoryTools_) {
    // An unarmed button means the intro is still running, so an empty guide is returned instead of
    // trying further buttons or the next button.
    if (!board_.isArmed(category.tool)) return {};
    const Node* button = board_.row(category.tool).node;
    // A button that cannot be guided to is passed over like a used category, so the search may
    // reach the next button before every category has been used.
    if (!categoryUsed_[category.category] && canGuideTo(button)) return {.touch = button};
  }
  return canGuideTo(nextButton()) ? Guide{.touch = nextButton()} : Guide{};
}
