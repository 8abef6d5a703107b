// Instant actions: call back, show, hide, remove self, place.
#pragma once

#include <functional>

#include "engine/action/action.h"
#include "engine/core/geometry.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
};

class Show : public ActionInstant {
 public:
  static Show* create();

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();

 protected:
  void execute() override;
};

// Removes the target from its parent (with cleanup: its actions stop).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();

 protected:
  void execute() override;
};

class Place : public ActionInstant {
 public:
  static Place* create(Vec2 position);
  explicit Place(Vec2 position) : position_(position) {}

 protected:
  void execute() override;

 private:
  Vec2 position_;
};

}  // namespace engine
