/*
 * Takes write permission off a folder for the object's lifetime, and changes the effective ids of
 * a test that runs as root so that the mode binds it too. The old mode is saved first, modes are
 * changed while still root, and the destructor goes back in the opposite order.
 */
#include "support/unwritable_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

UnwritableFolder::UnwritableFolder(fs::path folder, For who) : folder_(std::move(folder)) {
  before_ = fs::status(folder_).permissions();
  const fs::perms readAndSearch = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder_.parent_path(), readAndSearch, fs::perm_options::add);
  fs::permissions(folder_, readAndSearch, fs::perm_options::replace);
  if (who == For::ThisTest && geteuid() == 0) {
    // The group goes first: without root's user id the process could no longer switch to it.
    switchedUser_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    if (!switchedUser_) ADD_FAILURE() << "cannot take the identity of nobody";
  }
}

UnwritableFolder::~UnwritableFolder() {
  // Root returns before the mode is restored, because only the folder's owner or root may change
  // it.
  if (switchedUser_ && (seteuid(0) != 0 || setegid(0) != 0)) ADD_FAILURE() << "root is gone";
  fs::permissions(folder_, before_, fs::perm_options::replace);
}

std::string UnwritableFolder::commandPrefix() {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}
