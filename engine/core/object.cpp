/*
 * Ends object lifetimes, whether through a direct release or the pool's drain, and frees the weak
 * control block once both object and handles are gone.
 */
#include "engine/core/object.h"

#include "engine/core/release_pool.h"

namespace engine {

void dropWeakHandle(WeakControl* control) {
  if (--control->handles == 0 && !control->object) delete control;
}

Object::~Object() {
  if (weak_) {
    weak_->object = nullptr;
    if (weak_->handles == 0) delete weak_;
  }
}

void Object::release() {
  assert(refs_ > 0 && "release on a destroyed object");
  if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

WeakControl* Object::weakControl() {
  if (!weak_) weak_ = new WeakControl{this, 0};
  return weak_;
}

ReleasePool& ReleasePool::instance() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  std::vector<Object*> batch;
  // A destructor run below may autorelease more objects; they go into the emptied list, not the
  // one being iterated.
  batch.swap(objects_);
  for (Object* object : batch) object->release();
}

}  // namespace engine
