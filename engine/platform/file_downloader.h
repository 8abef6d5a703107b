// FileDownloader: batches of files fetched from http or https URLs into local paths, on the
// transfer worker. Success, error and progress reports come on the main thread, in a later frame
// (network_pacing.h). A file is written to a temporary file beside its target and renamed over
// the target only when it is complete and, for a target ending in ".png", decodes as a PNG no
// larger than its unit allows (checked on the transfer worker, the size read from the header
// before any row is decoded); a failed, cut-off, oversized or non-picture download leaves the
// target as it was.
//
// The reports are plain callbacks of the downloader's owner: destroying the downloader cancels
// its transfers and drops every report not yet delivered, with the temporary files of both, so
// an owner that owns its downloader may capture itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/network_pacing.h"
#include "engine/platform/png_decoder.h"
#include "engine/platform/transfer_worker.h"

namespace engine {

// One file of a batch.
struct DownloadUnit {
  std::string srcUrl;
  std::string storagePath;
  std::string customId;
  // For a ".png" target: the largest picture its place can use; a larger one is refused.
  PictureSize largestPicture{kMaxPictureSide, kMaxPictureSide};
};

struct DownloadTask {
  std::string identifier;  // the unit's customId
  std::string requestURL;
  std::string storagePath;
  std::string batchId;
};

enum class DownloadError {
  Network = 1,     // no connection, time limit, an HTTP error status
  NotAllowed = 2,  // not an http or https URL
  TooLarge = 3,    // more bytes than the size cap, or a larger picture than its place takes
  NotPicture = 4,  // complete, but not a decodable PNG
  File = 5,        // the file could not be written or moved into place
};

class FileDownloader {
 public:
  using SuccessCallback = std::function<void(const DownloadTask&)>;
  // bytes received in this report, received so far, expected in all (0 when unknown).
  using ProgressCallback = std::function<void(const DownloadTask&, int64_t, int64_t, int64_t)>;
  using ErrorCallback = std::function<void(const DownloadTask&, DownloadError errorCode,
                                           int errorCodeInternal, const std::string& errorText)>;

  FileDownloader();
  ~FileDownloader();
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  // Main thread. Each unit is reported once, by success or error; a progress report with its
  // byte count comes just before its success.
  void createDownloadFileTasks(const std::vector<DownloadUnit>& units, const std::string& batchId);

  // Apply to the batches started after the call.
  void setConnectionTimeout(int seconds);
  void setLimits(const TransferLimits& limits);

  SuccessCallback onFileTaskSuccess;
  ProgressCallback onTaskProgress;
  ErrorCallback onTaskError;

 private:
  struct Reports;
  void download(const DownloadTask& task, PictureSize largestPicture);

  TransferLimits limits_;
  std::shared_ptr<Reports> reports_;
  std::unique_ptr<TransferWorker> worker_;  // last member: stopped first
};

}  // namespace engine
