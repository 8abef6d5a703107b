// asset_gen: builds the placeholder asset pack from the recipes and files under a source
// folder (see docs/assets.md). Usage: asset_gen SOURCE_DIR PACK_DIR [--jobs N]
// Exits non-zero when a recipe is faulty or an output could not be written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "tools/asset_gen/job_runner.h"
#include "tools/asset_gen/pack_files.h"
#include "tools/asset_gen/pack_plan.h"
#include "tools/asset_gen/picture.h"
#include "tools/asset_gen/recipe_error.h"

namespace fs = std::filesystem;

namespace {

struct Arguments {
  fs::path source;
  fs::path pack;
  unsigned jobs = std::thread::hardware_concurrency();
};

bool parseArguments(int argc, char** argv, Arguments& arguments) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--jobs" && i + 1 < argc) {
      arguments.jobs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (positional == 0) {
      arguments.source = word;
      ++positional;
    } else if (positional == 1) {
      arguments.pack = word;
      ++positional;
    } else {
      return false;
    }
  }
  return positional == 2;
}

// The generator's own age: a rebuilt generator makes every output stale.
fs::file_time_type toolTime() {
  std::error_code error;
  fs::file_time_type time = fs::last_write_time("/proc/self/exe", error);
  return error ? fs::file_time_type::max() : time;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!parseArguments(argc, argv, arguments)) {
    std::fprintf(stderr, "usage: asset_gen SOURCE_DIR PACK_DIR [--jobs N]\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  std::vector<asset_gen::AssetJob> jobs;
  try {
    jobs = asset_gen::planPack(arguments.source);
  } catch (const asset_gen::RecipeError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const fs::filesystem_error& error) {
    std::fprintf(stderr, "asset_gen: %s\n", error.what());
    return 1;
  }
  if (!asset_gen::preparePack(arguments.pack)) return 1;
  asset_gen::RunCounts counts =
      asset_gen::runJobs(jobs, arguments.pack, toolTime(), arguments.jobs);
  std::set<std::string> expected;
  for (const asset_gen::AssetJob& job : jobs) expected.insert(job.output);
  int removed = asset_gen::prunePack(arguments.pack, expected);
  asset_gen::releaseFontCaches();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("asset_gen: %d written, %d up to date, %d removed, %d failed (%.2f s)\n",
              counts.written, counts.upToDate, removed, counts.failed, seconds);
  return counts.failed == 0 ? 0 : 1;
}
