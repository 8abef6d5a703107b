// ReleasePool: the references handed over by autorelease, dropped when the frame ends.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

class ReleasePool {
 public:
  static ReleasePool& instance();

  void add(Object* object) { objects_.push_back(object); }
  // Releases every object added so far (objects added while draining wait for the next drain).
  void drain();
  std::size_t size() const { return objects_.size(); }

 private:
  std::vector<Object*> objects_;
};

}  // namespace engine
