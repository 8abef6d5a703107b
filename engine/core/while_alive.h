// whileAlive: a callback that runs only while its owner lives. The owner is held weakly and handed
// to the callback, so the callback need not capture a raw pointer that may dangle:
//   CallFunc::create(whileAlive(this, [](Screen* self) { self->finish(); }));
// Once the owner has been destroyed the callback does nothing.
#pragma once

#include <utility>

#include "engine/core/object.h"

namespace engine {

template <class Owner, class Fn>
auto whileAlive(Owner* owner, Fn fn) {
  return [alive = WeakRef<Owner>(owner), fn = std::move(fn)]() mutable {
    if (Owner* self = alive.get()) fn(self);
  };
}

}  // namespace engine
