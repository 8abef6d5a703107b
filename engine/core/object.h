// Object: the intrusive reference count every engine object carries.
//
// A new object starts with one reference. `create` factories hand that reference to the release
// pool (autorelease), so the object lives until the end of the frame unless someone retains it.
// Weak handles (WeakRef) read as empty once the object is destroyed.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace engine {

class Object;

// Shared between an object and its weak handles; outlives the object while handles exist.
struct WeakControl {
  Object* object = nullptr;
  int handles = 0;
};

// Drops one weak handle; frees the block with the last handle of a destroyed object. Out of
// line on purpose: inlined, gcc cannot see that a live handle keeps the block and warns.
void dropWeakHandle(WeakControl* control);

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  void retain() {
    assert(refs_ > 0 && "retain on a destroyed object");
    ++refs_;
  }
  // Drops one reference; the object is destroyed when the count reaches zero.
  void release();
  // Hands one reference to the release pool, which drops it when it is drained.
  Object* autorelease();
  int referenceCount() const { return refs_; }

  WeakControl* weakControl();

 private:
  int refs_ = 1;
  WeakControl* weak_ = nullptr;
};

// Strong handle: retains while it holds the object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT(google-explicit-constructor): handles read like pointers
    if (p_) p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT(google-explicit-constructor)
  ~Ref() {
    if (p_) p_->release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }  // NOLINT(google-explicit-constructor)
  void reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
};

// Weak handle: never keeps the object alive; reads as null once it is destroyed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* p) {  // NOLINT(google-explicit-constructor)
    if (p) attach(static_cast<Object*>(p)->weakControl());
  }
  WeakRef(const WeakRef& o) { attach(o.c_); }
  WeakRef& operator=(const WeakRef& o) {
    // Take the new handle before dropping the old, so assigning a handle to itself is safe.
    WeakControl* previous = c_;
    attach(o.c_);
    drop(previous);
    return *this;
  }
  ~WeakRef() { detach(); }

  // The object, or null once it has been destroyed.
  T* get() const { return c_ && c_->object ? static_cast<T*>(c_->object) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { detach(); }

 private:
  void attach(WeakControl* c) {
    c_ = c;
    if (c_) ++c_->handles;
  }
  void detach() {
    drop(c_);
    c_ = nullptr;
  }
  static void drop(WeakControl* c) {
    if (c) dropWeakHandle(c);
  }
  WeakControl* c_ = nullptr;
};

// Allocates an object and hands its first reference to the release pool.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  object->autorelease();
  return object;
}

}  // namespace engine
