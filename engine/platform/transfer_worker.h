// TransferWorker: one thread that runs libcurl transfers on a multi handle, for the HTTP client
// and the file downloader. Every transfer has the safe form for data from a server: only http and
// https, for the request and for every redirect; a connect time-out and a total time limit, so a
// server that accepts and never answers cannot hold a transfer for ever; a cap on the bytes of
// the body. Results are handed to the job's `done` on the worker thread; the owner carries them
// to the main thread (network_pacing.h). Nothing here logs: the log is the main thread's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct TransferLimits {
  long connectSeconds = 4;
  long totalSeconds = 15;              // the whole transfer, redirects included
  std::size_t maxBytes = 1024 * 1024;  // of the body; more fails the transfer
};

struct TransferResult {
  bool completed = false;  // a whole answer arrived (any status, unless failOnHttpError)
  long status = 0;         // the HTTP status of the last answer, 0 when none came
  std::string body;        // kept only when the job has no file
  std::string error;       // why the transfer did not complete
  bool tooLarge = false;   // it failed on the size cap
  int64_t bytes = 0;       // body bytes received
};

struct TransferJob {
  std::string url;
  TransferLimits limits;
  // Empty: the body is kept in memory. Otherwise the body is written to this file, which the
  // worker removes again when the transfer fails or is cancelled.
  std::string filePath;
  bool failOnHttpError = false;              // an answer of 400 or more counts as a failure
  std::function<void(TransferResult)> done;  // on the worker thread; not called when cancelled
};

// True for an absolute http or https URL with a host (the scheme in any case).
bool isFetchableUrl(const std::string& url);

class TransferWorker {
 public:
  TransferWorker();
  // Cancels every transfer still under way (their `done` is not called) and joins the thread.
  ~TransferWorker();
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  // Any thread.
  void start(TransferJob job);

 private:
  struct Transfer;
  void run();
  void addTransfer(std::unique_ptr<Transfer> transfer);
  void finish(Transfer& transfer, int curlCode);

  void* multi_ = nullptr;  // CURLM*, used by the worker thread only (and wakeup)
  std::mutex mutex_;
  std::vector<TransferJob> incoming_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine
