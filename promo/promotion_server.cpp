/*
 * Holds one server address for the whole process in a static built on first use, and changes it
 * only after a check of its form. A refused address also erases the one set before, so a bad
 * setting never leaves an older server in place.
 */
#include "promo/promotion_server.h"

#include "engine/core/log.h"
#include "engine/platform/transfer_worker.h"

namespace {

std::string& address() {
  static std::string server;
  return server;
}

std::string withoutTrailingSlash(std::string url) {
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

bool isPromotionServerAddress(const std::string& given) {
  const std::string url = withoutTrailingSlash(given);
  const std::size_t scheme = url.find("://");
  // scheme "://" authority, nothing after it: the document paths are the game's own.
  return scheme != std::string::npos && url.find_first_of("/?#", scheme + 3) == std::string::npos &&
         engine::isFetchableUrl(url);
}

bool setPromotionServer(const std::string& given) {
  std::string server = withoutTrailingSlash(given);
  // A lone "/" is empty by now too, and clearing counts as success.
  if (server.empty()) {
    address().clear();
    return true;
  }
  if (!isPromotionServerAddress(server)) {
    engine::log("PROMO: \"%s\" is not an http or https server address; no promotion server",
                engine::printableText(given).c_str());
    address().clear();
    return false;
  }
  address() = std::move(server);
  return true;
}

const std::string& promotionServer() {
  return address();
}
