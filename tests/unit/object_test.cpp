// Reference counting, the release pool, weak handles, and value containers retaining elements.
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include "engine/core/release_pool.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Counts its destructions so a test sees exactly when an object goes.
class Probe : public Object {
 public:
  static Probe* create(int& destroyed) { return makeAutoreleased<Probe>(destroyed); }
  explicit Probe(int& destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++destroyed_; }

 private:
  // The counter belongs to the test, so it must outlive the probe: the destructor writes to it.
  int& destroyed_;
};

class ObjectTest : public ::testing::Test {
 protected:
  // The pool is shared by all tests in the process. Draining first lets a test count on an empty
  // pool, and draining afterwards destroys leftover probes while destroyed_ still exists.
  void SetUp() override { ReleasePool::instance().drain(); }
  void TearDown() override { ReleasePool::instance().drain(); }
  int destroyed_ = 0;
};

TEST_F(ObjectTest, CreatedObjectLivesUntilThePoolDrains) {
  Probe::create(destroyed_);
  EXPECT_EQ(ReleasePool::instance().size(), 1u);
  EXPECT_EQ(destroyed_, 0);
  ReleasePool::instance().drain();
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(ObjectTest, RetainedObjectSurvivesTheDrainUntilReleased) {
  Probe* probe = Probe::create(destroyed_);
  // The count goes from 1 to 2 here. The drain gives back the pool's reference and leaves this one
  // for release() to drop.
  probe->retain();
  ReleasePool::instance().drain();
  EXPECT_EQ(destroyed_, 0);
  EXPECT_EQ(probe->referenceCount(), 1);
  probe->release();
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(ObjectTest, StrongHandleKeepsTheObjectAndReleasesOnReset) {
  Ref<Probe> held = Probe::create(destroyed_);
  Ref<Probe> copy = held;
  ReleasePool::instance().drain();
  // The two handles account for both references, as the pool's own went with the drain. Resetting
  // one must leave the object alive for the other.
  EXPECT_EQ(held->referenceCount(), 2);
  held.reset();
  EXPECT_EQ(destroyed_, 0);
  copy.reset();
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(ObjectTest, ObjectAutoreleasedWhileDrainingWaitsForTheNextDrain) {
  Probe* probe = Probe::create(destroyed_);
  probe->retain();
  ReleasePool::instance().drain();
  // autorelease() adds no reference; it only puts off a release. The count of 1 now belongs to the
  // pool, so the next drain destroys the probe.
  probe->autorelease();  // hand the last reference over again
  EXPECT_EQ(destroyed_, 0);
  ReleasePool::instance().drain();
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(ObjectTest, ParentRetainsItsChildrenUntilRemoved) {
  WeakRef<Node> child;
  Ref<Node> parent = Node::create();
  {
    Node* node = Node::create();
    child = node;
    parent->addChild(node);
  }
  // This leaves the parent as the only owner, so the child's survival here and its end after
  // removal both come from the parent's reference.
  ReleasePool::instance().drain();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->getParent(), parent.get());
  child->removeFromParent();
  EXPECT_FALSE(child);
}

TEST_F(ObjectTest, DestroyingAParentReleasesItsChildren) {
  WeakRef<Node> child;
  {
    Ref<Node> parent = Node::create();
    Node* node = Node::create();
    child = node;
    parent->addChild(node);
    // Draining inside the block makes the handle the parent's last owner. Otherwise the pool would
    // keep parent and child alive past the closing brace.
    ReleasePool::instance().drain();
    EXPECT_TRUE(child);
  }
  EXPECT_FALSE(child);
}

TEST_F(ObjectTest, WeakHandleReadsAsEmptyOnceTheObjectIsDestroyed) {
  WeakRef<Probe> weak = Probe::create(destroyed_);
  EXPECT_TRUE(weak);
  EXPECT_EQ(weak->referenceCount(), 1);  // a weak handle never retains
  ReleasePool::instance().drain();
  EXPECT_EQ(destroyed_, 1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ObjectTest, WeakHandleCopiedAfterItsObjectIsGoneStaysEmpty) {
  // The handle sits on the heap so that the test can end its life at a chosen moment, after the
  // probe is gone but while copies of it remain.
  auto outlived = std::make_unique<WeakRef<Probe>>(Probe::create(destroyed_));
  WeakRef<Probe> early = *outlived;
  ReleasePool::instance().drain();
  WeakRef<Probe> copied = *outlived;
  WeakRef<Probe> assigned;
  assigned = copied;
  // Both handles are let go after their object, so dropping them must not reach into the destroyed
  // probe.
  outlived.reset();
  early.reset();
  EXPECT_FALSE(copied);
  EXPECT_FALSE(assigned);
  WeakRef<Probe>& same = assigned;  // through a reference, so the compiler lets it be
  assigned = same;                  // self-assignment keeps the handle intact
  EXPECT_FALSE(assigned);
}

TEST_F(ObjectTest, WeakHandlesDroppedBeforeTheObjectLeaveItAlive) {
  Probe* probe = Probe::create(destroyed_);
  {
    WeakRef<Probe> a = probe;
    WeakRef<Probe> b = a;
  }
  // Two earlier handles have already gone. A new one must still attach to the live object and be
  // emptied when it dies.
  WeakRef<Probe> later = probe;
  EXPECT_EQ(later.get(), probe);
  ReleasePool::instance().drain();
  EXPECT_FALSE(later);
}

TEST_F(ObjectTest, ContainersRetainTheirElements) {
  Ref<Array> array = Array::create();
  Ref<Dictionary> dictionary = Dictionary::create();
  WeakRef<String> text = String::create("hello");
  WeakRef<Integer> number = Integer::create(7);
  array->add(text.get());
  dictionary->set("n", number.get());
  // The text now has two owners and the number just one, which is why replacing "n" frees the
  // number while the text lasts until both containers are gone.
  dictionary->set("t", text.get());
  ReleasePool::instance().drain();

  ASSERT_TRUE(text);
  ASSERT_TRUE(number);
  EXPECT_EQ(static_cast<String*>(array->at(0))->text(), "hello");
  // An index past the end gives null, as does a missing key in the dictionary, so callers check
  // the result and not the range.
  EXPECT_EQ(array->at(1), nullptr);
  EXPECT_EQ(static_cast<Integer*>(dictionary->get("n"))->value(), 7);
  EXPECT_EQ(dictionary->get("missing"), nullptr);

  dictionary->set("n", Boolean::create(true));  // replacing releases the old value
  ReleasePool::instance().drain();
  EXPECT_FALSE(number);
  dictionary.reset();
  EXPECT_TRUE(text);  // the array still holds it
  array.reset();
  EXPECT_FALSE(text);
}

}  // namespace
}  // namespace engine
