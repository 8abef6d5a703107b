// Job runner: produces the pack's stale files on a pool of threads.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/asset_gen/pack_plan.h"

namespace asset_gen {

struct RunCounts {
  int written = 0;
  int upToDate = 0;
  int failed = 0;
};

// Runs every job whose output is not newer than both its source and `toolTime` (the generator
// itself, so a changed generator rebuilds everything).
RunCounts runJobs(const std::vector<AssetJob>& jobs, const std::filesystem::path& packRoot,
                  std::filesystem::file_time_type toolTime, unsigned threadCount);

}  // namespace asset_gen
