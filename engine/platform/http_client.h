// HttpClient: GET requests with a tag and a completion callback, run on the transfer worker off
// the main thread. Every answer reaches its callback on the main thread, in a later frame
// (network_pacing.h says which). The callback's target is held weakly: an answer that arrives
// after its target died is dropped. Only http and https URLs are fetched (redirects included),
// each request within a connect time-out, a total time limit and a size cap on the body.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/transfer_worker.h"

namespace engine {

struct HttpResponse {
  std::string tag;
  bool succeeded = false;  // an answer arrived; it may still have any status
  long responseCode = 0;   // the HTTP status, 0 when no answer came
  std::string body;
  std::string error;  // why no answer came

  // An answer came and it is "200 OK": the only answer a document request can use.
  bool isOk() const { return succeeded && responseCode == 200; }
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // The shared instance, made on first use.
  static HttpClient& shared();
  // Shuts the shared instance down: requests under way are cancelled and their callbacks never
  // run. The next shared() makes a fresh instance with the default limits.
  static void destroyInstance();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Main thread. `callback` runs on the main thread while `target` lives; a URL that is not
  // http or https is answered as failed without a request.
  void get(const std::string& url, const std::string& tag, Object* target, Callback callback);

  // Applies to the requests made after the call.
  void setTimeoutForConnect(int seconds);
  int getTimeoutForConnect() const;
  void setTimeLimit(int seconds);  // the whole request
  void setMaxBodyBytes(std::size_t bytes);

 private:
  struct Waiting {
    WeakRef<Object> target;
    Callback callback;
    NetworkPacing::Ticket ticket = 0;
  };
  // The main thread's record of requests under way; answers reach it through a weak pointer,
  // so an answer for a shut-down client finds nothing.
  struct Requests {
    std::map<uint64_t, Waiting> waiting;
    uint64_t nextId = 1;
  };
  static void answer(const std::weak_ptr<Requests>& requests, uint64_t id, HttpResponse response);

  TransferLimits limits_;
  std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
  std::unique_ptr<TransferWorker> worker_;  // last member: stopped first
};

}  // namespace engine
