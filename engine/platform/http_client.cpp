/*
 * Fetches URLs on a transfer worker and hands each outcome to the callback given with the request.
 * A request is entered in a shared table under a fresh id, together with a pacing ticket; the
 * finished transfer goes through NetworkPacing, and only then is the entry taken out and its
 * callback run. Closures carry the id and a weak reference to the table, so an outcome that
 * arrives after the client is gone is dropped.
 */
#include "engine/platform/http_client.h"

#include "engine/core/log.h"

namespace engine {

namespace {

// Promotion documents are a few hundred bytes of text.
constexpr std::size_t kDefaultMaxBodyBytes = 256 * 1024;
constexpr long kDefaultTimeLimitSeconds = 10;

// A static inside the function is constructed on first use, so the slot does not depend on the
// initialisation order of other files.
std::unique_ptr<HttpClient>& sharedSlot() {
  static std::unique_ptr<HttpClient> client;
  return client;
}

}  // namespace

HttpClient& HttpClient::shared() {
  std::unique_ptr<HttpClient>& slot = sharedSlot();
  // After destroyInstance() the next call builds a new client, with default limits again.
  if (!slot) slot = std::make_unique<HttpClient>();
  return *slot;
}

void HttpClient::destroyInstance() {
  sharedSlot().reset();
}

HttpClient::HttpClient() {
  limits_.totalSeconds = kDefaultTimeLimitSeconds;
  limits_.maxBytes = kDefaultMaxBodyBytes;
  worker_ = std::make_unique<TransferWorker>();
}

HttpClient::~HttpClient() {
  worker_.reset();  // no answer is produced after this
  // Requests still in the table never get their callback; their tickets are cancelled so that
  // pacing does not keep waiting for them.
  for (auto& [id, waiting] : requests_->waiting) NetworkPacing::instance().cancel(waiting.ticket);
}

void HttpClient::get(const std::string& url, const std::string& tag, Object* target,
                     Callback callback) {
  assert(target && "an HTTP request needs a target that owns its callback");
  NetworkPacing& pacing = NetworkPacing::instance();
  const uint64_t id = requests_->nextId++;
  const NetworkPacing::Ticket ticket = pacing.begin();
  // Entered before either path below can finish the ticket, because answer() ignores an id it does
  // not find.
  requests_->waiting[id] = {target, std::move(callback), ticket};
  std::weak_ptr<Requests> requests = requests_;
  if (!isFetchableUrl(url)) {
    log("HTTP: refused \"%s\": only http and https are fetched", printableText(url).c_str());
    // A refused URL is answered along the same path as a transfer, so the ticket is closed and the
    // callback gets a failed response.
    pacing.finish(ticket, [requests, id, tag] {
      answer(requests, id, {.tag = tag, .error = "not an http or https URL"});
    });
    return;
  }
  worker_->start(
      {.url = url, .limits = limits_, .done = [requests, id, tag, ticket](TransferResult result) {
         HttpResponse response{.tag = tag,
                               .succeeded = result.completed,
                               .responseCode = result.status,
                               .body = std::move(result.body),
                               .error = std::move(result.error)};
         // The inner lambda is mutable so that the stored response, body included, can be moved
         // into answer() instead of copied.
         NetworkPacing::instance().finish(ticket,
                                          [requests, id, response = std::move(response)]() mutable {
                                            answer(requests, id, std::move(response));
                                          });
       }});
}

void HttpClient::answer(const std::weak_ptr<Requests>& requests, uint64_t id,
                        HttpResponse response) {
  const std::shared_ptr<Requests> alive = requests.lock();
  if (!alive) return;
  auto found = alive->waiting.find(id);
  if (found == alive->waiting.end()) return;
  // Taken out of the table before the callback runs: the callback may call get() and change the
  // table, and a second answer for this id finds nothing.
  Waiting waiting = std::move(found->second);
  alive->waiting.erase(found);
  if (!response.succeeded) {
    log("HTTP: %s: no answer (%s)", response.tag.c_str(), printableText(response.error).c_str());
  }
  if (!waiting.target) return;  // its owner has gone
  waiting.callback(response);
}

void HttpClient::setTimeoutForConnect(int seconds) {
  limits_.connectSeconds = seconds;
}

int HttpClient::getTimeoutForConnect() const {
  return static_cast<int>(limits_.connectSeconds);
}

void HttpClient::setTimeLimit(int seconds) {
  limits_.totalSeconds = seconds;
}

void HttpClient::setMaxBodyBytes(std::size_t bytes) {
  limits_.maxBytes = bytes;
}

}  // namespace engine
