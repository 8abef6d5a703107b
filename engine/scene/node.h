// Node: the scene tree.
//
// A node has a name, a tag, a transform (position, anchor, content size, scale, rotation in
// degrees clockwise), visibility, an 8-bit opacity that cascades to its children, a local
// z-order among its siblings and a global z-order across the tree. Children are kept ordered by
// local z-order, then by insertion. A node runs actions and scheduled callbacks only while it is
// running (between onEnter and onExit) and not paused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

class Action;
class DrawList;
class PhysicsBody;

class Node : public Object {
 public:
  static Node* create();
  Node();
  ~Node() override;

  // Identity ------------------------------------------------------------------------------
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Transform -----------------------------------------------------------------------------
  Vec2 getPosition() const { return position_; }
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  Vec2 getAnchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Size getContentSize() const { return size_; }
  virtual void setContentSize(Size s) { size_ = s; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  float getScale() const { return scaleX_; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
  float getRotation() const { return rotation_; }
  void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
  // Layers and scenes place their lower-left corner at the position whatever the anchor; the
  // anchor stays the pivot of scale and rotation.
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

  // Appearance ----------------------------------------------------------------------------
  bool isVisible() const { return visible_; }
  virtual void setVisible(bool v) { visible_ = v; }
  uint8_t getOpacity() const { return opacity_; }
  void setOpacity(uint8_t o) { opacity_ = o; }
  // Own opacity multiplied by every ancestor's.
  uint8_t getDisplayedOpacity() const;

  // Tree ----------------------------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren();
  Node* getParent() const { return parent_; }
  // Direct children in draw order (local z-order, then insertion).
  const std::vector<Node*>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }
  // One level only; null (and logged) when missing is the caller's business.
  Node* getChildByName(const std::string& name) const;
  Node* getChildByTag(int tag) const;

  int getLocalZOrder() const { return localZ_; }
  void setLocalZOrder(int z);
  // A global z-order of 0 means "as my parent": the node draws in its parent's layer of the
  // global order, so giving a subtree's root a global z-order lifts the whole subtree.
  float getGlobalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }

  // Lifecycle -----------------------------------------------------------------------------
  bool isRunning() const { return running_; }
  // Called when the node joins a running tree (parents before children).
  virtual void onEnter();
  // Called when the scene's entrance transition has finished (parents before children).
  virtual void onEnterTransitionDidFinish();
  // Called when the node leaves a running tree (children before parents).
  virtual void onExit();
  // Stops every action and scheduled callback of this node and its children.
  virtual void cleanup();
  // A paused node keeps its actions and callbacks but does not advance them; entering a
  // running tree resumes it.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Pauses this node and every descendant.
  void pauseRecursive();

  // Actions -------------------------------------------------------------------------------
  // Runs the action on this node; the node keeps it until it is done or stopped.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // Scheduled callbacks -------------------------------------------------------------------
  using Callback = std::function<void(float dt)>;
  // Calls back every `interval` seconds (every frame when 0) until unscheduled; `repeat` extra
  // calls after the first (-1 = forever); the first call comes after `delay` seconds.
  void schedule(Callback callback, const std::string& key, float interval = 0, int repeat = -1,
                float delay = 0);
  void scheduleOnce(Callback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // Space conversion ----------------------------------------------------------------------
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // The touch point (design points, world space) in this node's space.
  Vec2 convertTouchToNodeSpace(Vec2 worldPoint) const { return convertToNodeSpace(worldPoint); }
  // The content rectangle transformed into the parent's space.
  Rect getBoundingBox() const;

  // Physics (no simulation: bodies only mark the screen edges) ----------------------------
  void setPhysicsBody(PhysicsBody* body);
  PhysicsBody* getPhysicsBody() const { return body_; }

  // Drawing -------------------------------------------------------------------------------
  // Appends this node and its visible children, in draw order, to the list.
  void visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity,
             float parentGlobalZ = 0);
  // Appends this node's own geometry; the base node draws nothing.
  virtual void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity);

  // Used by the scheduler each frame.
  void updateScheduled(float dt);
  void updateActions(float dt);
  bool hasWork() const { return !actions_.empty() || !timers_.empty(); }
  // Whether this node has something still to come that ends on its own: an action that is not
  // forever, or a callback due a limited number of times. Paused work counts.
  bool hasWorkThatEnds() const;

 private:
  // Times in double: a float sum of frame intervals drifts by a frame within half a minute.
  struct Timer {
    Callback callback;
    std::string key;
    double interval;
    int repeatsLeft;  // -1: forever
    double delay;
    uint64_t startPass;  // scheduler pass it was scheduled in (0: between passes)
    double elapsed = 0;
    bool started = false;
    bool dead = false;
  };

  void insertChild(Node* child, int localZOrder);
  void sortChildren() const;
  void detachChild(std::size_t index, bool cleanup);
  void registerWork();

  std::string name_;
  int tag_ = -1;
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  int localZ_ = 0;
  float globalZ_ = 0;
  unsigned arrival_ = 0;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;  // retained
  mutable bool childrenDirty_ = false;
  unsigned nextArrival_ = 0;

  bool running_ = false;
  bool transitionFinished_ = false;
  bool paused_ = false;

  std::vector<Ref<Action>> actions_;  // a null slot is an action stopped during an update
  bool updatingActions_ = false;
  std::vector<Timer> timers_;
  bool updatingTimers_ = false;
  int schedulerSlot_ = -1;  // index in the scheduler's list, -1 while not registered
  Ref<PhysicsBody> body_;

  bool hasBoundListeners_ = false;  // the dispatcher forgets them when the node goes

  friend class Scheduler;
  friend class EventDispatcher;
};

}  // namespace engine
