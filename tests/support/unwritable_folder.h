// UnwritableFolder: while one lives, a folder and the files in it cannot be written, as on a
// read-only medium or in a folder of another user. The folder's mode drops to r-x. Modes do not
// stop root: a test run as root takes the identity of "nobody" meanwhile (its effective ids only;
// the destructor takes root back), or, for a program the test runs, starts it with
// commandPrefix(). The folder's parent is opened to everyone, so that user can reach it.
#pragma once

#include <filesystem>
#include <string>

class UnwritableFolder {
 public:
  enum class For { ThisTest, ProgramsItRuns };
  explicit UnwritableFolder(std::filesystem::path folder, For who = For::ThisTest);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Put before a command so the program it runs is stopped by modes too: "" unless the test runs
  // as root, else a setpriv call that runs it as "nobody".
  static std::string commandPrefix();

 private:
  std::filesystem::path folder_;
  std::filesystem::perms before_;
  bool switchedUser_ = false;
};
