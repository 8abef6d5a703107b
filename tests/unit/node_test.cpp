// Node transforms, bounding boxes, child order and lookup, and the enter/exit lifecycle.
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/draw_list.h"
#include "engine/scene/layer.h"
#include "engine_fixture.h"

namespace engine {
namespace {

// The tolerance is absolute because turned points pass through float sines and cosines, so a
// result that is 0 on paper can come back as a tiny fraction and fail an exact comparison.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(const Rect& actual, const Rect& expected) {
  expectNear(actual.origin, expected.origin);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

// The node comes back as a raw pointer whose one reference belongs to the release pool. A caller
// has to hold it in a Ref or add it to a parent before the next drain. Scale is uniform and
// rotation is in degrees.
Node* makeNode(Vec2 position, Vec2 anchor, Size size, float scale = 1, float rotation = 0) {
  Node* node = Node::create();
  node->setPosition(position);
  node->setAnchorPoint(anchor);
  node->setContentSize(size);
  node->setScale(scale);
  node->setRotation(rotation);
  return node;
}

// Transforms ---------------------------------------------------------------------------------

using NodeTransformTest = EngineTest;  // drains the release pool after each test

TEST_F(NodeTransformTest, BoundingBoxInParentSpace) {
  struct Case {
    const char* what;
    Vec2 anchor;
    float scale;
    float rotation;
    Rect box;
  };
  // A 40 x 20 node at (100, 50).
  const float diagonal = 60 / std::sqrt(2.0f);  // (40 + 20) / sqrt 2 at 45 degrees
  // Each box is worked out by hand. Unrotated, its corner is position minus anchor times scaled
  // size: for the centre anchor, 100 - 0.5 * 40 = 80 and 50 - 0.5 * 20 = 40. A quarter turn swaps
  // width and height around the same centre, so 40 x 20 becomes 20 x 40 with its corner at (100 -
  // 10, 50 - 20) = (90, 30).
  const Case cases[] = {
      {"anchor at the lower left", {0, 0}, 1, 0, {100, 50, 40, 20}},
      {"anchor at the centre", {0.5f, 0.5f}, 1, 0, {80, 40, 40, 20}},
      {"anchor at the upper right", {1, 1}, 1, 0, {60, 30, 40, 20}},
      {"scaled about the anchor", {0.5f, 0.5f}, 2, 0, {60, 30, 80, 40}},
      {"quarter turn about the anchor", {0.5f, 0.5f}, 1, 90, {90, 30, 20, 40}},
      {"scaled and turned", {0.5f, 0.5f}, 0.5f, 90, {95, 40, 10, 20}},
      {"eighth turn",
       {0.5f, 0.5f},
       1,
       45,
       {100 - diagonal / 2, 50 - diagonal / 2, diagonal, diagonal}},
  };
  for (const Case& c : cases) {
    // The rows share one assertion, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.what);
    Ref<Node> node = makeNode({100, 50}, c.anchor, {40, 20}, c.scale, c.rotation);
    expectNear(node->getBoundingBox(), c.box);
  }
}

TEST_F(NodeTransformTest, RotationIsClockwiseInDegrees) {
  // With position and anchor both at zero and no parent, the conversion is the bare rotation and
  // nothing else can hide a wrong sign.
  Ref<Node> node = makeNode({0, 0}, {0, 0}, {10, 10}, 1, 90);
  expectNear(node->convertToWorldSpace({1, 0}), {0, -1});  // +x turns to -y
  node->setRotation(-90);
  expectNear(node->convertToWorldSpace({1, 0}), {0, 1});
}

TEST_F(NodeTransformTest, IgnoredAnchorPlacesTheLowerLeftCornerButStillPivots) {
  Ref<Node> node = makeNode({10, 10}, {0.5f, 0.5f}, {100, 100});
  // From here the position places the content's lower left corner instead of its anchor. The
  // anchor still picks the pivot, which lands at 10 + 0.5 * 100 = 60 on both axes.
  node->setIgnoreAnchorPointForPosition(true);
  expectNear(node->convertToWorldSpace({0, 0}), {10, 10});
  node->setScale(2);  // about the centre, which stays at (60, 60)
  expectNear(node->convertToWorldSpace({50, 50}), {60, 60});
  // The corner lies 50 below and left of the pivot. Doubling makes that 100, and 60 - 100 = -40.
  expectNear(node->convertToWorldSpace({0, 0}), {-40, -40});
}

TEST_F(NodeTransformTest, LayerSpansTheDesignAreaFromItsPosition) {
  Ref<Layer> layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), (Size{960, 640}));
  layer->setPosition(5, 7);
  // The box starts exactly at the position, so a layer of this size is not shifted by half its
  // width and height as a node with a centred anchor would be.
  expectNear(layer->getBoundingBox(), {5, 7, 960, 640});
}

TEST_F(NodeTransformTest, ConvertsThroughNestedRotatedAndScaledParents) {
  // Zero sizes and zero anchors keep the two upper nodes down to position, scale and turn, so the
  // expected points can be followed by hand.
  Ref<Node> root = makeNode({100, 100}, {0, 0}, {0, 0}, 2, 90);
  Node* middle = makeNode({10, 0}, {0, 0}, {0, 0});
  Node* leaf = makeNode({0, 5}, {0.5f, 0.5f}, {4, 4}, 0.5f);
  root->addChild(middle);
  middle->addChild(leaf);

  // middle's origin: (10, 0) scaled by 2 -> (20, 0), turned clockwise -> (0, -20), moved.
  expectNear(middle->convertToWorldSpace({0, 0}), {100, 80});
  // The inverse undoes the same steps in reverse: (100, 80) less the root's position is (0, -20),
  // turned back it is (20, 0), and halved it is (10, 0), which is middle's position.
  expectNear(root->convertToNodeSpace({100, 80}), {10, 0});
  expectNear(middle->convertToNodeSpace({100, 80}), {0, 0});
  // leaf's anchor sits at (0, 5) in middle: (0, 10) scaled, turned -> (10, 0), then (110, 80).
  expectNear(leaf->convertToWorldSpace({2, 2}), {110, 80});
  // The point (2, 2) is the leaf's own anchor, where its scale of 0.5 has no effect. These points
  // lie away from it, some outside the 4 x 4 content, so the round trip also covers the leaf's
  // scale and negative coordinates.
  for (Vec2 p : {Vec2{0, 0}, Vec2{3, -1}, Vec2{-7, 2}}) {
    expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p);
    expectNear(leaf->convertTouchToNodeSpace(leaf->convertToWorldSpace(p)), p);
  }
  // World and parent transforms agree with the conversions.
  const AffineTransform leafToWorld = leaf->getNodeToWorldTransform();
  expectNear(leafToWorld.apply(Vec2{2, 2}), {110, 80});
  // This transform goes up one level only: (0, 5) is the leaf's position in middle, and it maps to
  // the anchor point in the leaf's own content.
  expectNear(leaf->getParentToNodeTransform().apply(Vec2{0, 5}), {2, 2});
  expectNear(leaf->getWorldToNodeTransform().apply(Vec2{110, 80}), {2, 2});
}

TEST_F(NodeTransformTest, OpacityCascadesToDescendants) {
  Ref<Node> root = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  root->addChild(child);
  child->addChild(grandchild);
  root->setOpacity(128);
  child->setOpacity(255);
  grandchild->setOpacity(128);
  // Displayed opacity is the product along the chain with 255 as one: 128 * 255 / 255 = 128 for
  // the child, then 128 * 128 / 255 = 64.25, kept as 64, for the grandchild. A zero at the root
  // therefore hides every level below it.
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  root->setOpacity(0);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
}

// Children -----------------------------------------------------------------------------------

using NodeChildrenTest = EngineTest;

// Reads names in the order getChildren() gives them, so the tests below check the order of the
// child list itself and not only the result of a lookup.
std::vector<std::string> namesOf(const Node* parent) {
  std::vector<std::string> names;
  for (const Node* child : parent->getChildren()) names.push_back(child->getName());
  return names;
}

TEST_F(NodeChildrenTest, OrderedByLocalZThenInsertion) {
  Ref<Node> parent = Node::create();
  parent->addChild(Node::create(), 0, "a");
  parent->addChild(Node::create(), -1, "b");
  parent->addChild(Node::create(), 0, "c");
  parent->addChild(Node::create(), 1, "d");
  parent->addChild(Node::create(), -1, "e");
  // The two children at -1 come first in the order they were added, then the two at 0, then the
  // one at 1.
  EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST_F(NodeChildrenTest, ReorderKeepsInsertionAmongEqualZ) {
  Ref<Node> parent = Node::create();
  for (const char* name : {"a", "b", "c"}) parent->addChild(Node::create(), 0, name);
  parent->getChildByName("a")->setLocalZOrder(2);
  EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "c", "a"}));
  // Back at 0, a returns to its place ahead of b and c. Ties are settled by when a child was
  // added, not by when its z last changed; moving a changed child to the end of its group would
  // give b, c, a.
  parent->getChildByName("a")->setLocalZOrder(0);
  EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"a", "b", "c"}));
  parent->getChildByName("c")->setLocalZOrder(-3);
  EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(NodeChildrenTest, LookupByNameAndTagIsOneLevelOnly) {
  Ref<Node> root = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  root->addChild(child, 0, "child");
  child->addChild(grandchild, 0, "grandchild");
  child->setTag(3);
  grandchild->setTag(4);
  EXPECT_EQ(root->getChildByName("child"), child);
  EXPECT_EQ(root->getChildByName("grandchild"), nullptr);
  EXPECT_EQ(child->getChildByName("grandchild"), grandchild);
  EXPECT_EQ(root->getChildByTag(3), child);
  EXPECT_EQ(root->getChildByTag(4), nullptr);
  EXPECT_EQ(root->getChildByName(""), nullptr);
}

TEST_F(NodeChildrenTest, RemoveAllChildrenDetachesEach) {
  Ref<Node> root = Node::create();
  // The weak handle does not retain, so it can report whether the child was destroyed without
  // keeping it alive.
  WeakRef<Node> kept = Node::create();
  root->addChild(kept.get());
  root->addChild(Node::create());
  // Without this drain the pool would still own a reference to each child, and the first one would
  // outlive its removal from the root.
  ReleasePool::instance().drain();
  root->removeAllChildren();
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_FALSE(kept);
}

// Drawing ------------------------------------------------------------------------------------

// Draws one untextured unit quad at its own origin, so the list shows who drew where.
class Marker : public Node {
 public:
  static Marker* create(float id) {
    Marker* marker = makeAutoreleased<Marker>();
    // The id doubles as the x position, so a quad in the finished list can be traced back to its
    // marker by its x coordinate alone.
    marker->setPosition(id, 0);
    return marker;
  }
  // The opacity handed down by the visit goes into the vertex alpha, which lets the test read the
  // cascaded value from the draw list.
  void draw(DrawList& list, const AffineTransform& toWorld, uint8_t opacity) override {
    list.addQuad(nullptr, toWorld, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1),
                 Color4B{255, 255, 255, opacity});
  }
};

TEST_F(NodeChildrenTest, DrawOrderIsTreeOrderThenGlobalZ) {
  // Positions are relative to the parent, so ids add up: a = 1, aBelow = 1 + 2, lifted = 3 + 4.
  Ref<Node> root = Node::create();
  // Each node tests one rule: aBelow has a negative local z under its parent, b a higher local z
  // than its later sibling c, lifted a global z, and hidden is switched off.
  Node* a = Marker::create(1);
  Node* b = Marker::create(10);
  Node* c = Marker::create(20);
  Node* aBelow = Marker::create(2);
  Node* aAbove = Marker::create(5);
  Node* lifted = Marker::create(4);
  Node* hidden = Marker::create(100);
  root->addChild(a);
  root->addChild(b, 1);
  root->addChild(c);
  root->addChild(hidden);
  a->addChild(aBelow, -1);
  a->addChild(aAbove);
  aBelow->addChild(lifted);
  lifted->setGlobalZOrder(5);
  hidden->setVisible(false);
  a->setOpacity(128);

  DrawList list;
  root->visit(list, AffineTransform::identity(), 255);
  list.finish();
  std::vector<float> drawn;
  std::vector<int> alphas;
  for (const DrawCommand& command : list.commands()) {
    // A quad takes six indices, two triangles, and one command may hold several quads. Stepping by
    // six visits each quad once, and its first index leads to a corner whose x is the marker's
    // own.
    for (std::size_t i = command.firstIndex; i < command.firstIndex + command.indexCount; i += 6) {
      const DrawVertex& corner = list.vertices()[list.indices()[i]];
      drawn.push_back(corner.position.x);
      alphas.push_back(corner.color.a);
    }
  }
  // A child with negative z is drawn before its parent (3, then 1), and the other child after it
  // (6). Then c at z 0 (20) precedes b at z 1 (10). The global z moves lifted (3 + 4 = 7) behind
  // everything else, and 100 never appears because hidden is invisible.
  EXPECT_EQ(drawn, (std::vector<float>{3, 1, 6, 20, 10, 7}));
  EXPECT_EQ(alphas, (std::vector<int>{128, 128, 128, 255, 255, 128}));  // opacity cascades
}

// Lifecycle ----------------------------------------------------------------------------------

// Logs its lifecycle calls into a shared journal and runs an optional hook on exit.
class Recorder : public Node {
 public:
  static Recorder* create(const std::string& name, std::vector<std::string>& journal) {
    Recorder* node = makeAutoreleased<Recorder>(journal);
    node->setName(name);
    return node;
  }
  explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}

  // The entry is logged before the base call, which passes the event on to the children, so a
  // parent appears in the journal ahead of its descendants.
  void onEnter() override {
    journal_.push_back("enter " + getName());
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    journal_.push_back("finish " + getName());
    Node::onEnterTransitionDidFinish();
  }
  // The order is reversed here: the base call lets the children exit and log first. The hook runs
  // last, when this node's own line is already written, so whatever the hook triggers is logged
  // after it.
  void onExit() override {
    Node::onExit();
    journal_.push_back("exit " + getName());
    if (onExitHook) onExitHook();
  }

  std::function<void()> onExitHook;

 private:
  // One journal is shared by a whole tree, so entries from different nodes keep their true call
  // order. It must outlive the nodes, because leaving the tree still writes to it.
  std::vector<std::string>& journal_;
};

class NodeLifecycleTest : public EngineTest {
 protected:
  // root -> (a -> a1), b
  Recorder* buildTree() {
    // The returned root is still owned by the pool, while the others are also retained by their
    // parents. A test must attach the root before it drains.
    Recorder* root = Recorder::create("root", journal_);
    Recorder* a = Recorder::create("a", journal_);
    root->addChild(a);
    a->addChild(Recorder::create("a1", journal_));
    root->addChild(Recorder::create("b", journal_));
    return root;
  }
  std::vector<std::string> journal_;
};

TEST_F(NodeLifecycleTest, EnterParentsFirstExitChildrenFirst) {
  Scene* scene = runScene();
  Recorder* root = buildTree();
  EXPECT_TRUE(journal_.empty());  // nothing runs outside a running tree
  scene->addChild(root);
  // The enter calls run through the whole tree before the first finish call, so a node's finish
  // handler can count on all its descendants having entered.
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"enter root", "enter a", "enter a1", "enter b", "finish root",
                                      "finish a", "finish a1", "finish b"}));
  EXPECT_TRUE(root->getChildByName("a")->getChildByName("a1")->isRunning());
  journal_.clear();
  root->removeFromParent();
  EXPECT_EQ(journal_, (std::vector<std::string>{"exit a1", "exit a", "exit b", "exit root"}));
}

TEST_F(NodeLifecycleTest, ChildAddedToARunningParentEntersAtOnce) {
  Scene* scene = runScene();
  Recorder* late = Recorder::create("late", journal_);
  // Both calls happen inside addChild(), since the test runs no frame between adding the node and
  // checking the journal.
  scene->addChild(late);
  EXPECT_TRUE(late->isRunning());
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter late", "finish late"}));
}

TEST_F(NodeLifecycleTest, NodeMayRemoveItselfFromItsParentDuringItsOwnExit) {
  Scene* scene = runScene();
  Recorder* node = Recorder::create("self", journal_);
  // The outer removal triggers the exit, and the exit asks for the same removal again. The node
  // has to stay alive until its onExit() returns, although the scene's reference is the last one.
  node->onExitHook = [node] { node->removeFromParent(); };
  WeakRef<Node> weak = node;
  scene->addChild(node);
  ReleasePool::instance().drain();  // the scene holds the only reference now
  node->removeFromParent();
  EXPECT_FALSE(weak);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(journal_.back(), "exit self");
}

TEST_F(NodeLifecycleTest, SiblingRemovedDuringAnExitDoesNotExitTwice) {
  Scene* scene = runScene();
  Recorder* root = buildTree();
  Recorder* a = static_cast<Recorder*>(root->getChildByName("a"));
  Node* b = root->getChildByName("b");
  // The hook takes b out of root's child list while root is still passing the exit on to its
  // children, so that walk must cope with a list that changes under it.
  a->onExitHook = [b] { b->removeFromParent(); };
  scene->addChild(root);
  // After the drain the parents hold the only references, so removing b in the hook can really
  // destroy it instead of leaving it alive in the pool.
  ReleasePool::instance().drain();
  journal_.clear();
  root->removeFromParent();
  EXPECT_EQ(journal_, (std::vector<std::string>{"exit a1", "exit a", "exit b", "exit root"}));
}

}  // namespace
}  // namespace engine
