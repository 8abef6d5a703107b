#include "promo/promotion_server.h"

#include "engine/core/log.h"
#include "engine/platform/transfer_worker.h"

namespace {

std::string& address() {
  static std::string server;
  return server;
}

// scheme "://" authority, nothing after it.
bool isServerOnly(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  return url.find_first_of("/?#", scheme + 3) == std::string::npos;
}

}  // namespace

bool setPromotionServer(const std::string& given) {
  std::string server = given;
  if (!server.empty() && server.back() == '/') server.pop_back();
  if (server.empty()) {
    address().clear();
    return true;
  }
  if (!engine::isFetchableUrl(server) || !isServerOnly(server)) {
    engine::log("PROMO: \"%s\" is not an http or https server address; no promotion server",
                given.c_str());
    address().clear();
    return false;
  }
  address() = std::move(server);
  return true;
}

const std::string& promotionServer() {
  return address();
}
