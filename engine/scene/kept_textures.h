// KeptTextures: textures kept beneath the texture cache, with their decoded pixels or the upload
// a painter made of them, so a screen that clears the texture cache as it is built neither
// decodes nor uploads again what it, or a screen before it, showed a while ago.
//
// It holds at most its budget in pixel bytes, width x height x 4 a texture (held once: as decoded
// pixels or as a painter's copy). Over budget, the least recently asked-for texture that nothing
// else holds goes first: one that a screen still shows (a sprite, or the table of the screen
// being built) stays, since dropping it would free nothing, and goes once no screen in play holds
// it. A texture is served only while its file is unchanged (FileStamp), so a file rewritten at
// the same path, such as a screen capture, is decoded afresh. Main thread only.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/platform/file_stamp.h"
#include "engine/scene/texture.h"

namespace engine {

class KeptTextures {
 public:
  explicit KeptTextures(std::size_t budgetBytes) : budget_(budgetBytes) {}

  // Lowers or raises the budget; what is over a lower one goes at once. 0 keeps none.
  void setBudget(std::size_t bytes);
  std::size_t budget() const { return budget_; }
  // Pixel bytes of the textures kept, those still shown included.
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  bool contains(const std::string& path) const { return byPath_.count(path) != 0; }

  // The texture kept for the file as stamped, now the most recently used; null when none. One
  // kept of another version of the file goes.
  Texture* find(const std::string& path, const FileStamp& stamp);
  // Keeps the texture as the most recently used, in place of any kept for its path, and makes
  // room for it. One larger than the whole budget is not kept.
  void keep(const std::string& path, const FileStamp& stamp, Texture* texture);
  void erase(const std::string& path);
  // Lets go of textures no screen holds while over budget (after a screen has gone).
  void trim() { trimTo(budget_); }
  void clear();

 private:
  struct Entry {
    std::string path;
    FileStamp stamp;
    Ref<Texture> texture;
    std::size_t bytes;
  };
  using Entries = std::list<Entry>;

  void erase(Entries::iterator entry);
  void trimTo(std::size_t bytes);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  Entries entries_;  // most recently used first
  std::unordered_map<std::string, Entries::iterator> byPath_;
};

}  // namespace engine
