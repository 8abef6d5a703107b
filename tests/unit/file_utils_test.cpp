// File lookup: the resource root, search paths in the order they were added, absolute paths,
// missing files and reading whole files.
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder as the resource root of the one shared FileUtils, so it
// finds just the files it wrote. SetUp copies the shared object before clearing its search paths,
// and TearDown assigns that copy back before deleting the folder. Tests create files by relative
// name with write() and compare lookups with the absolute path from under().
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("MB_TEST_TMP");
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string; afterwards
    // it holds the folder's real name.
    std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    saved_ = files();
    files().clearSearchPaths();
    files().setResourceRoot(root_.string());
  }
  void TearDown() override {
    files() = saved_;
    fs::remove_all(root_);
  }

  void write(const std::string& relative, const std::string& contents) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  std::string under(const std::string& relative) const { return (root_ / relative).string(); }
  static FileUtils& files() { return FileUtils::instance(); }

  fs::path root_;
  FileUtils saved_;
};

TEST_F(FileUtilsTest, LooksUnderTheRootThenEachSearchPathInOrder) {
  write("top.txt", "root");
  write("both.txt", "root");
  write("hd/both.txt", "hd");
  write("hd/twice.txt", "hd");
  write("sd/twice.txt", "sd");
  write("sd/only.txt", "sd");
  files().addSearchPath("hd");
  // One path has a trailing slash and one has none: both are listed as given, yet "only.txt" is
  // found without a doubled slash.
  files().addSearchPath("sd/");
  EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{"hd", "sd/"}));

  struct Case {
    const char* asked;
    std::string found;
  };
  // "both.txt" lies in the root and in hd, and the root wins; "twice.txt" lies in hd and sd, and
  // hd wins because it was added first.
  const Case cases[] = {
      {"top.txt", under("top.txt")},
      {"both.txt", under("both.txt")},
      {"twice.txt", under("hd/twice.txt")},
      {"only.txt", under("sd/only.txt")},
      {"hd/twice.txt", under("hd/twice.txt")},
      {"missing.txt", ""},
      {"", ""},
      {"hd", ""},  // a folder is not a file
  };
  for (const Case& c : cases) EXPECT_EQ(files().fullPathFor(c.asked), c.found) << c.asked;
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
  write("abs.txt", "x");
  EXPECT_EQ(files().fullPathFor(under("abs.txt")), under("abs.txt"));
  EXPECT_EQ(files().fullPathFor(under("gone.txt")), "");
}

TEST_F(FileUtilsTest, AbsoluteSearchPathIsNotPutUnderTheRoot) {
  write("elsewhere/downloaded.png", "x");
  // This root is never created, so the file can be found only through the absolute search path.
  files().setResourceRoot(under("assets"));
  files().addSearchPath(under("elsewhere"));
  EXPECT_EQ(files().fullPathFor("downloaded.png"), under("elsewhere/downloaded.png"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsMissingOnes) {
  // The explicit length keeps the zero byte; without it the string would end after "a".
  const std::string binary("a\0b\nc", 5);
  write("data.bin", binary);
  write("empty.txt", "");
  EXPECT_EQ(files().readText("data.bin"), binary);
  // An empty file reads as an empty string, which differs from the nullopt of a missing one.
  EXPECT_EQ(files().readText("empty.txt"), "");
  EXPECT_EQ(files().readText("nothing.txt"), std::nullopt);
  EXPECT_TRUE(files().exists("data.bin"));
  EXPECT_FALSE(files().exists("nothing.txt"));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlash) {
  files().setWritablePath("/tmp/somewhere");
  EXPECT_EQ(files().writablePath(), "/tmp/somewhere/");
  files().setWritablePath("/tmp/other/");
  EXPECT_EQ(files().writablePath(), "/tmp/other/");
}

}  // namespace
}  // namespace engine
