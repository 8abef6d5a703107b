/*
 * Runs the planned jobs on several threads and counts how each one ended. The threads share one
 * atomic index into the job list, so whichever is free takes the next job. runJob skips an output
 * that is fresh enough; otherwise it calls the producer and hands the bytes to writeWhole.
 */
#include "tools/asset_gen/job_runner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "tools/asset_gen/pack_files.h"

namespace asset_gen {
namespace fs = std::filesystem;
namespace {

enum class Outcome { Written, UpToDate, Failed };

Outcome runJob(const AssetJob& job, const fs::path& packRoot, fs::file_time_type toolTime) {
  fs::path output = packRoot / job.output;
  std::error_code error;
  fs::file_time_type sourceTime = fs::last_write_time(job.source, error);
  // A source whose time cannot be read is never up to date, so its producer runs and decides the
  // outcome.
  if (!error && isUpToDate(output, std::max(sourceTime, toolTime))) return Outcome::UpToDate;
  std::optional<std::string> bytes = job.produce();
  if (!bytes) {
    std::fprintf(stderr, "asset_gen: could not make %s from %s\n", job.output.c_str(),
                 job.source.c_str());
    return Outcome::Failed;
  }
  return writeWhole(output, *bytes) ? Outcome::Written : Outcome::Failed;
}

}  // namespace

RunCounts runJobs(const std::vector<AssetJob>& jobs, const fs::path& packRoot,
                  fs::file_time_type toolTime, unsigned threadCount) {
  std::atomic<size_t> next{0};
  std::atomic<int> written{0};
  std::atomic<int> upToDate{0};
  std::atomic<int> failed{0};
  auto work = [&] {
    // The increment hands each index to exactly one thread.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      switch (runJob(jobs[i], packRoot, toolTime)) {
        case Outcome::Written:
          ++written;
          break;
        case Outcome::UpToDate:
          ++upToDate;
          break;
        case Outcome::Failed:
          ++failed;
          break;
      }
    }
  };
  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < std::max(1u, threadCount); ++t) pool.emplace_back(work);
  // The joins must come before the counters are read.
  pool.clear();  // joins
  return {written.load(), upToDate.load(), failed.load()};
}

}  // namespace asset_gen
