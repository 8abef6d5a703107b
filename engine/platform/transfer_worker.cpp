/*
 * Runs HTTP transfers on one background thread. Jobs enter through start under the mutex; the
 * thread's loop swaps them out, wraps each in a Transfer and drives them together through one
 * multi handle. Body bytes arrive in the write callback, which fills memory or a file, and finish
 * settles the outcome and calls done. The running list belongs to the worker thread until the
 * destructor has joined it. isFetchableUrl stands apart: the worker does not call it, so callers
 * check a URL themselves.
 */
#include "engine/platform/transfer_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kAllowedProtocols = "http,https";
constexpr int kPollMilliseconds = 1000;

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only a is lowered, so b must already be lower case. The last comparison rejects a mere prefix:
// "http" against "https" stops at the end of a, where b still has 's'.
bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != *b) return false;
  }
  return *a == *b;
}

}  // namespace

bool isFetchableUrl(const std::string& url) {
  initialiseCurlOnce();
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool fetchable = false;
  // No guessing of a scheme: a URL from a server must say http or https itself.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      fetchable = (equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https")) &&
                  *host != '\0';
    }
    // Either pointer is still null if its lookup failed, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return fetchable;
}

// libcurl holds raw pointers to this object and its error buffer, so it must keep one heap
// address; only the owning unique_ptr moves.
struct TransferWorker::Transfer {
  TransferJob job;
  CURL* easy = nullptr;
  std::FILE* file = nullptr;
  TransferResult result;
  bool tooLarge = false;
  bool fileFailed = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    closeFile();
  }
  void closeFile() {
    // fclose flushes buffered data, so a full disk may show up only here.
    if (file && std::fclose(file) != 0) fileFailed = true;
    file = nullptr;
  }
  void removeFile() {
    closeFile();
    if (!job.filePath.empty()) std::remove(job.filePath.c_str());
  }

  static size_t write(char* data, size_t size, size_t count, void* self) {
    Transfer& t = *static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    // The check comes before storing, so a chunk that would cross the cap is dropped whole. With a
    // cap of 1000 and 900 received, a chunk of 100 passes and one of 101 ends the transfer.
    if (t.result.bytes + static_cast<int64_t>(bytes) >
        static_cast<int64_t>(t.job.limits.maxBytes)) {
      t.tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    t.result.bytes += static_cast<int64_t>(bytes);
    if (t.file) {
      if (std::fwrite(data, 1, bytes, t.file) != bytes) {
        t.fileFailed = true;
        return 0;
      }
    } else {
      t.result.body.append(data, bytes);
    }
    return bytes;
  }
};

TransferWorker::TransferWorker() {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

TransferWorker::~TransferWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // The flag is set before the wakeup, so the woken loop sees it and returns instead of polling
  // again.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  // The thread has ended, so its list can be used here without the lock. Handles leave the multi
  // handle first, are freed by clear, and the multi handle goes last.
  for (auto& transfer : running_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    transfer->removeFile();
  }
  running_.clear();
  for (TransferJob& job : incoming_) {
    if (!job.filePath.empty()) std::remove(job.filePath.c_str());
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void TransferWorker::start(TransferJob job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void TransferWorker::addTransfer(std::unique_ptr<Transfer> transfer) {
  Transfer& t = *transfer;
  const TransferJob& job = t.job;
  t.easy = curl_easy_init();
  if (!t.easy) {
    t.result.error = "no transfer handle";
    finish(t, CURLE_FAILED_INIT);
    return;
  }
  if (!job.filePath.empty()) {
    t.file = std::fopen(job.filePath.c_str(), "wb");
    if (!t.file) {
      t.result.error = "cannot write " + job.filePath;
      t.removeFile();
      if (t.job.done) t.job.done(std::move(t.result));
      return;
    }
  }
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, job.limits.connectSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, job.limits.totalSeconds);
  // This refuses a body whose announced length is over the cap; the write callback catches one
  // that announces none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
  // Time-outs must not use signals, since this runs outside the main thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FAILONERROR, job.failOnHttpError ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Mirabloom");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    t.result.error = "cannot start the transfer";
    finish(t, CURLE_FAILED_INIT);
    return;
  }
  running_.push_back(std::move(transfer));
}

void TransferWorker::finish(Transfer& t, int curlCode) {
  if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.result.status);
  // Closing comes before the test below because a failed final flush sets fileFailed and turns a
  // completed transfer into a failure.
  t.closeFile();
  if (curlCode == CURLE_OK && !t.fileFailed) {
    t.result.completed = true;
  } else {
    // The cap is tested first: a chunk refused by the callback reaches here as a plain write
    // error, and only tooLarge tells why.
    if (t.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
      t.result.tooLarge = true;
      t.result.error = "more than " + std::to_string(t.job.limits.maxBytes) + " bytes";
    } else if (t.fileFailed) {
      t.result.error = "cannot write " + t.job.filePath;
    } else if (t.result.error.empty()) {
      t.result.error = t.errorText[0] ? t.errorText : curl_easy_strerror(CURLcode(curlCode));
    }
    t.result.body.clear();
    t.removeFile();
  }
  if (t.job.done) t.job.done(std::move(t.result));
}

void TransferWorker::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<TransferJob> jobs;
    {
      // The lock covers just the swap, so a done callback may call start without deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      jobs.swap(incoming_);
    }
    for (TransferJob& job : jobs) {
      auto transfer = std::make_unique<Transfer>();
      transfer->job = std::move(job);
      addTransfer(std::move(transfer));
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      // The code is copied out first, because removing the handle invalidates the message.
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(multi, easy);
      auto found = std::find_if(running_.begin(), running_.end(),
                                [easy](const auto& t) { return t->easy == easy; });
      if (found == running_.end()) continue;
      std::unique_ptr<Transfer> done = std::move(*found);
      running_.erase(found);
      finish(*done, code);
    }
    // Sleeps until there is socket activity, a libcurl timer is due, a wakeup comes or the limit
    // passes. A wakeup sent before this call still ends it at once, so a new job is not left
    // waiting.
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
}

}  // namespace engine
