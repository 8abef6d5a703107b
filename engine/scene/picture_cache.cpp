/*
 * Keeps pictures in a list ordered by use, with a map from path to list entry, and drops them from
 * the tail when they exceed the budget less reservations. The list, the map and bytes_ must change
 * together, so single removals go through erase.
 */
#include "engine/scene/picture_cache.h"

#include <algorithm>

namespace engine {

void PictureCache::setBudget(std::size_t bytes) {
  budget_ = bytes;
  trimTo(room());
}

void PictureCache::reserve(std::size_t bytes) {
  reserved_ += bytes;
  trimTo(room());
}

void PictureCache::unreserve(std::size_t bytes) {
  // Capped because clear may already have zeroed the reservations, and an unsigned total would
  // wrap.
  reserved_ -= std::min(bytes, reserved_);
}

std::shared_ptr<const Picture> PictureCache::find(const std::string& path, const FileStamp& stamp) {
  const auto found = byPath_.find(path);
  if (found == byPath_.end()) return nullptr;
  const Entries::iterator entry = found->second;
  if (entry->stamp != stamp) {
    erase(entry);
    return nullptr;
  }
  // Splicing moves the entry without invalidating the iterator held in byPath_.
  entries_.splice(entries_.begin(), entries_, entry);
  return entry->picture;
}

void PictureCache::keep(const std::string& path, const FileStamp& stamp,
                        std::shared_ptr<const Picture> picture) {
  if (const auto found = byPath_.find(path); found != byPath_.end()) erase(found->second);
  const std::size_t bytes = picture ? picture->bytes() : 0;
  if (!picture || bytes > budget_) return;
  // Trims before adding: with room for 100 bytes, a picture of 30 first cuts the rest to 70.
  trimTo(room() > bytes ? room() - bytes : 0);
  entries_.push_front({path, stamp, std::move(picture)});
  byPath_.emplace(path, entries_.begin());
  bytes_ += bytes;
}

void PictureCache::clear() {
  entries_.clear();
  byPath_.clear();
  bytes_ = 0;
  reserved_ = 0;
}

void PictureCache::erase(Entries::iterator entry) {
  bytes_ -= entry->picture->bytes();
  // The key lives inside the entry, so the map must let go before the list destroys it.
  byPath_.erase(entry->path);
  entries_.erase(entry);
}

void PictureCache::trimTo(std::size_t bytes) {
  while (bytes_ > bytes) erase(std::prev(entries_.end()));
}

}  // namespace engine
