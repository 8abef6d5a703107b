#include "engine/platform/file_downloader.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/png_check.h"
#include "engine/platform/temporary_file.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The largest picture the game shows is full-screen; a few megabytes is plenty.
constexpr std::size_t kDefaultMaxFileBytes = 8 * 1024 * 1024;
constexpr long kDefaultTimeLimitSeconds = 30;

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A fresh, empty temporary file beside the target (temporary_file.h).
std::string makeTemporaryBeside(const std::string& target) {
  std::string pattern = temporaryPatternBeside(target);
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

}  // namespace

// The main thread's side: the callbacks, and the tickets and temporary files of downloads whose
// report has not been delivered.
struct FileDownloader::Reports {
  FileDownloader* owner = nullptr;
  std::map<uint64_t, NetworkPacing::Ticket> tickets;
  std::map<uint64_t, std::string> temporaries;
  uint64_t nextId = 1;
};

FileDownloader::FileDownloader() : reports_(std::make_shared<Reports>()) {
  reports_->owner = this;
  limits_.totalSeconds = kDefaultTimeLimitSeconds;
  limits_.maxBytes = kDefaultMaxFileBytes;
  worker_ = std::make_unique<TransferWorker>();
}

FileDownloader::~FileDownloader() {
  worker_.reset();  // removes the temporary files of transfers under way
  for (auto& [id, ticket] : reports_->tickets) NetworkPacing::instance().cancel(ticket);
  // Transfers that ended but whose report waits for its frame are dropped with their files.
  for (auto& [id, temporary] : reports_->temporaries) std::remove(temporary.c_str());
  reports_->owner = nullptr;
}

void FileDownloader::setConnectionTimeout(int seconds) {
  limits_.connectSeconds = seconds;
}

// Replaces every limit, the connection timeout included, so call setConnectionTimeout after this,
// not before.
void FileDownloader::setLimits(const TransferLimits& limits) {
  limits_ = limits;
}

void FileDownloader::createDownloadFileTasks(const std::vector<DownloadUnit>& units,
                                             const std::string& batchId) {
  for (const DownloadUnit& unit : units) {
    download({.identifier = unit.customId,
              .requestURL = unit.srcUrl,
              .storagePath = unit.storagePath,
              .batchId = batchId},
             unit.largestPicture);
  }
}

namespace {

// `ok` starts out false, so a failure needs to name only its error and text.
struct Outcome {
  bool ok = false;
  DownloadError error = DownloadError::Network;
  int internal = 0;
  std::string text;
  int64_t bytes = 0;
};

// On the transfer worker, so no frame waits for it: a finished picture is checked before it can
// be moved into place; one that does not fit is removed.
Outcome checkPicture(const DownloadTask& task, const std::string& temporary, PictureSize largest,
                     Outcome outcome) {
  if (!outcome.ok || !endsWith(task.storagePath, ".png")) return outcome;
  const PngCheck check = checkPngFile(temporary, largest);
  if (check.fits) return outcome;
  std::remove(temporary.c_str());
  return {.error = check.tooLarge ? DownloadError::TooLarge : DownloadError::NotPicture,
          .text = check.error};
}

// On the main thread: moves the finished, checked temporary file over the target.
Outcome placeFile(const DownloadTask& task, const std::string& temporary, Outcome outcome) {
  if (!outcome.ok) return outcome;
  std::error_code ec;
  fs::rename(temporary, task.storagePath, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return {.error = DownloadError::File, .internal = ec.value(), .text = ec.message()};
  }
  return outcome;
}

}  // namespace

void FileDownloader::download(const DownloadTask& task, PictureSize largestPicture) {
  NetworkPacing& pacing = NetworkPacing::instance();
  const uint64_t id = reports_->nextId++;
  const NetworkPacing::Ticket ticket = pacing.begin();
  reports_->tickets[id] = ticket;
  std::weak_ptr<Reports> reports = reports_;

  auto report = [reports, id, task](std::string temporary, Outcome outcome) {
    const std::shared_ptr<Reports> alive = reports.lock();
    if (!alive || !alive->owner) {
      if (!temporary.empty()) std::remove(temporary.c_str());
      return;
    }
    alive->tickets.erase(id);
    alive->temporaries.erase(id);
    outcome = placeFile(task, temporary, std::move(outcome));
    // Each callback is copied before it runs: it may destroy the downloader.
    if (outcome.ok) {
      if (ProgressCallback progress = alive->owner->onTaskProgress) {
        progress(task, outcome.bytes, outcome.bytes, outcome.bytes);
      }
      if (!alive->owner) return;
      if (SuccessCallback success = alive->owner->onFileTaskSuccess) success(task);
      return;
    }
    log("DOWNLOAD: %s: \"%s\" failed: %s", task.batchId.c_str(),
        printableText(task.requestURL).c_str(), printableText(outcome.text).c_str());
    if (ErrorCallback error = alive->owner->onTaskError) {
      error(task, outcome.error, outcome.internal, outcome.text);
    }
  };

  if (!isFetchableUrl(task.requestURL)) {
    pacing.finish(ticket, [report, task] {
      report({},
             {.error = DownloadError::NotAllowed,
              .text = task.requestURL.empty() ? "no address" : "only http and https are fetched"});
    });
    return;
  }
  const std::string temporary = makeTemporaryBeside(task.storagePath);
  if (temporary.empty()) {
    pacing.finish(ticket, [report, path = task.storagePath] {
      report({}, {.error = DownloadError::File, .text = "cannot write beside " + path});
    });
    return;
  }
  reports_->temporaries[id] = temporary;
  worker_->start({.url = task.requestURL,
                  .limits = limits_,
                  .filePath = temporary,
                  .failOnHttpError = true,
                  .done = [report, ticket, temporary, task, largestPicture](TransferResult result) {
                    const Outcome outcome =
                        checkPicture(task, temporary, largestPicture,
                                     {.ok = result.completed,
                                      .error = result.tooLarge ? DownloadError::TooLarge
                                                               : DownloadError::Network,
                                      .text = result.error,
                                      .bytes = result.bytes});
                    NetworkPacing::instance().finish(
                        ticket, [report, temporary, outcome] { report(temporary, outcome); });
                  }});
}

}  // namespace engine
