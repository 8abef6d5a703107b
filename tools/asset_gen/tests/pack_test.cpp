// The pack as a whole: mirroring of the sources, verbatim copies, staleness, pruning and the
// faults that must fail the build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/asset_gen/job_runner.h"
#include "tools/asset_gen/pack_files.h"
#include "tools/asset_gen/pack_plan.h"
#include "tools/asset_gen/recipe_error.h"

namespace asset_gen {
namespace {
namespace fs = std::filesystem;

// Gives each test its own scratch folder with a source tree and a pack beside it. Tests write
// sources, call build() and look at the pack, the returned counts and removed_, which holds the
// number of files pruned by the latest build.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. Clearing the folder first removes what a broken-off run with the same name left
    // behind.
    scratch_ =
        fs::temp_directory_path() / ("asset_gen_" + std::to_string(getpid()) + "_" + test->name());
    fs::remove_all(scratch_);
    fs::create_directories(sources_());
  }
  void TearDown() override { fs::remove_all(scratch_); }

  fs::path sources_() const { return scratch_ / "assets"; }
  fs::path pack_() const { return scratch_ / "pack"; }

  void write(const std::string& relative, const std::string& text) {
    fs::path path = sources_() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // One generator run as the build does it; the tool time is fixed in the past.
  RunCounts build() {
    // Planning comes first, so a faulty source throws before the pack is touched.
    std::vector<AssetJob> jobs = planPack(sources_());
    EXPECT_TRUE(preparePack(pack_()));
    // With the tool time at the earliest possible value, no output is older than the tool, and
    // only the sources decide what is stale.
    RunCounts counts = runJobs(jobs, pack_(), fs::file_time_type::min(), 4);
    // Pruning needs the outputs of all jobs, including those that were up to date; a list of just
    // the written ones would delete the rest.
    std::set<std::string> expected;
    for (const AssetJob& job : jobs) expected.insert(job.output);
    removed_ = prunePack(pack_(), expected);
    return counts;
  }

  // Makes 8 outputs: a.png, three family members b1 to b3, two sounds and two copied files. The
  // hidden file and the editor backup must add none, and "bare" shows that a sound may go without
  // an extension.
  void writeTypicalSources() {
    write("misc/ui.pictures",
          "picture a.png 8 8\n  background red\n"
          "picture Sub/b{n}.png 8 8 n=1..3\n  circle 4 4 3 fill hue\n");
    write("sounds/fx.sounds",
          "sound click.mp3\n  note noise 8000 0.05\nsound bare\n  note noise 8000 0.05\n");
    write("scenes/Main.csb", "{\"nodes\": []}\n");
    write("starsPop/particles/p.plist", "<plist/>\n");
    write("misc/.hidden", "x");
    write("misc/backup.pictures~", "x");
  }

  fs::path scratch_;
  int removed_ = 0;
};

TEST_F(PackTest, MirrorsSourcesIntoTheSearchFolders) {
  writeTypicalSources();
  RunCounts counts = build();
  EXPECT_EQ(counts.written, 8);
  EXPECT_EQ(counts.failed, 0);
  for (const char* file : {"misc/a.png", "misc/Sub/b1.png", "misc/Sub/b3.png", "sounds/click.mp3",
                           "sounds/bare", "scenes/Main.csb", "starsPop/particles/p.plist"}) {
    EXPECT_TRUE(fs::is_regular_file(pack_() / file)) << file;
  }
  EXPECT_EQ(read(pack_() / "scenes/Main.csb"), "{\"nodes\": []}\n");
  EXPECT_FALSE(fs::exists(pack_() / "misc/.hidden"));
  EXPECT_FALSE(fs::exists(pack_() / "misc/backup.pictures~"));
  for (const char* folder : kPackFolders) EXPECT_TRUE(fs::is_directory(pack_() / folder)) << folder;
}

TEST_F(PackTest, RebuildsOnlyWhatIsStaleAndPrunesWhatIsGone) {
  writeTypicalSources();
  build();
  // Nothing was touched since the first build, so all 8 outputs must be left alone.
  RunCounts again = build();
  EXPECT_EQ(again.written, 0);
  EXPECT_EQ(again.upToDate, 8);

  write("misc/ui.pictures", "picture a.png 8 8\n  background blue\n");  // family dropped
  // The time is pushed 5 seconds ahead so that the recipe is newer than a.png even where file
  // times are coarse or the first build has only just ended.
  fs::last_write_time(sources_() / "misc/ui.pictures",
                      fs::file_time_type::clock::now() + std::chrono::seconds(5));
  fs::remove(sources_() / "scenes/Main.csb");
  RunCounts changed = build();
  // Only a.png is written again; the two sounds and the plist keep their files.
  EXPECT_EQ(changed.written, 1);
  // The three family members and scenes/Main.csb lost their sources, which makes 4.
  EXPECT_EQ(removed_, 4);
  // Pruning also takes away the subfolder it emptied, unlike the search folders.
  EXPECT_FALSE(fs::exists(pack_() / "misc/Sub"));
  EXPECT_FALSE(fs::exists(pack_() / "scenes/Main.csb"));
  EXPECT_TRUE(fs::is_directory(pack_() / "scenes"));  // search folders stay
}

TEST_F(PackTest, SameSourcesGiveSameBytes) {
  writeTypicalSources();
  build();
  std::string png = read(pack_() / "misc/Sub/b2.png");
  std::string mp3 = read(pack_() / "sounds/click.mp3");
  // Without this the second build would find everything up to date and the comparison would read
  // the same files twice.
  fs::remove_all(pack_());
  build();
  EXPECT_EQ(read(pack_() / "misc/Sub/b2.png"), png);
  EXPECT_EQ(read(pack_() / "sounds/click.mp3"), mp3);
}

TEST_F(PackTest, RefusesFaultySources) {
  // The error text is a part of the expected message that may stand anywhere in it, so cases need
  // not spell out the whole wording.
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  } cases[] = {
      {"Misc/a.png", "x", "the asset root holds only the folders"},
      {"misc/a.pictures", "picture ../a.png 8 8\n", "misc/a.pictures:1: output path"},
      {"misc/a.pictures", "picture /a.png 8 8\n", "misc/a.pictures:1: output path"},
      {"misc/a.pictures", "picture a.mp3 8 8\n",
       "misc/a.pictures:1: output path \"a.mp3\" must end in .png"},
      {"misc/a.pictures", "picture a 8 8\n",
       "misc/a.pictures:1: output path \"a\" must end in .png"},
      {"sounds/a.sounds", "sound a.wav\n  rest 0.1\n",
       "sounds/a.sounds:1: output path \"a.wav\" must end in .mp3"},
      {"misc/a.pictures", "picture a.png 8 8\npicture a.png 8 8\n", "misc/a.png comes from both"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, which would otherwise bring its own fault into this plan.
    fs::remove_all(sources_());
    write(c.file, c.text);
    // Stays empty when planPack throws nothing, and the search below then fails, so an accepted
    // faulty source is noticed.
    std::string error;
    try {
      planPack(sources_());
    } catch (const RecipeError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
}

// A folder that already holds a file from elsewhere must be refused with its content intact, since
// a later prune would count that file as having no source.
TEST_F(PackTest, NeverWritesIntoAForeignFolder) {
  fs::create_directories(pack_());
  std::ofstream(pack_() / "precious.txt") << "keep";
  EXPECT_FALSE(preparePack(pack_()));
  EXPECT_TRUE(fs::exists(pack_() / "precious.txt"));
}

}  // namespace
}  // namespace asset_gen
