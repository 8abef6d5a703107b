/*
 * Keeps textures in a list ordered by last use, with a map from path to list entry for lookup. The
 * list, the map and the byte total must change together, which is why single removals go through
 * the iterator form of erase.
 */
#include "engine/scene/kept_textures.h"

#include <iterator>

#include "engine/scene/texture.h"

namespace engine {
namespace {

std::size_t pixelBytes(const Texture& texture) {
  // Widened before multiplying, so large sizes do not overflow int. A 256 x 128 texture counts as
  // 131072 bytes.
  return std::size_t(texture.width()) * std::size_t(texture.height()) * 4;
}

}  // namespace

void KeptTextures::setBudget(std::size_t bytes) {
  budget_ = bytes;
  trimTo(budget_);
}

Texture* KeptTextures::find(const std::string& path, const FileStamp& stamp) {
  const auto found = byPath_.find(path);
  if (found == byPath_.end()) return nullptr;
  const Entries::iterator entry = found->second;
  if (entry->stamp != stamp) {
    erase(entry);
    return nullptr;
  }
  // Splicing moves the entry to the front without invalidating the iterator stored in byPath_.
  entries_.splice(entries_.begin(), entries_, entry);
  return entry->texture.get();
}

void KeptTextures::keep(const std::string& path, const FileStamp& stamp, Texture* texture) {
  erase(path);
  const std::size_t bytes = texture ? pixelBytes(*texture) : 0;
  if (!texture || bytes > budget_) return;
  // With a budget of 100, an entry of 30 trims the rest to 70 first. Textures still shown cannot
  // go, so the total may end above the budget.
  trimTo(budget_ > bytes ? budget_ - bytes : 0);
  entries_.push_front({path, stamp, texture, bytes});
  byPath_.emplace(path, entries_.begin());
  bytes_ += bytes;
}

void KeptTextures::erase(const std::string& path) {
  if (const auto found = byPath_.find(path); found != byPath_.end()) erase(found->second);
}

void KeptTextures::clear() {
  entries_.clear();
  byPath_.clear();
  bytes_ = 0;
}

void KeptTextures::erase(Entries::iterator entry) {
  bytes_ -= entry->bytes;
  byPath_.erase(entry->path);
  entries_.erase(entry);
}

void KeptTextures::trimTo(std::size_t bytes) {
  auto entry = entries_.end();
  while (bytes_ > bytes && entry != entries_.begin()) {
    --entry;
    if (entry->texture->referenceCount() != 1) continue;  // a screen in play still shows it
    const auto later = std::next(entry);
    erase(entry);
    // Resumes from the entry after the erased one, so the next step back lands on the one before
    // it.
    entry = later;
  }
}

}  // namespace engine
