// PictureCache: decoded pictures kept beneath the texture cache, so a screen that clears the
// texture cache on entry does not decode again what it (or the screen before) showed a moment
// ago. It holds at most its budget in pixel bytes; the least recently used picture goes first.
// A picture is served only while its file is unchanged (FileStamp), so a file rewritten at the
// same path, such as a screen capture, is decoded afresh. Main thread only.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/file_stamp.h"
#include "engine/platform/picture.h"

namespace engine {

class PictureCache {
 public:
  explicit PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

  // Lowers or raises the budget; pictures beyond a lower one go at once. 0 keeps none.
  void setBudget(std::size_t bytes);
  std::size_t budget() const { return budget_; }
  // Pixel bytes of the pictures held.
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }

  // The picture of the file as stamped, or null; a picture kept of another version is dropped.
  std::shared_ptr<const Picture> find(const std::string& path, const FileStamp& stamp);
  // Pictures being decoded, which will be kept when they arrive, count against the budget from
  // the start: the pictures they push out go now, not after a screen's worth of new pixels has
  // been added to a full cache. Every reserve is matched by an unreserve before its keep.
  void reserve(std::size_t bytes);
  void unreserve(std::size_t bytes);
  std::size_t reserved() const { return reserved_; }
  // Keeps the picture as the most recently used; one larger than the budget is not kept.
  void keep(const std::string& path, const FileStamp& stamp,
            std::shared_ptr<const Picture> picture);
  // Forgets every picture and reservation.
  void clear();

 private:
  struct Entry {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const Picture> picture;
  };
  using Entries = std::list<Entry>;

  void erase(Entries::iterator entry);
  void trimTo(std::size_t bytes);
  // The budget less the reservations.
  std::size_t room() const { return budget_ > reserved_ ? budget_ - reserved_ : 0; }

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::size_t reserved_ = 0;
  Entries entries_;  // most recently used first
  std::unordered_map<std::string, Entries::iterator> byPath_;
};

}  // namespace engine
