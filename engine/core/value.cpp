/*
 * Looks keys up with find, so reading an absent key adds no entry.
 */
#include "engine/core/value.h"

namespace engine {

Value* Dictionary::get(const std::string& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second.get();
}

}  // namespace engine
