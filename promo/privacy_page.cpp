/*
 * Keeps one process-wide address, replaced only after a URL check.
 */
#include "promo/privacy_page.h"

#include "engine/core/log.h"
#include "engine/platform/transfer_worker.h"

namespace {

// Built on first use, so a call during another file's static initialization still finds the
// default.
std::string& address() {
  static std::string page = kDefaultPrivacyPage;
  return page;
}

}  // namespace

bool setPrivacyPage(const std::string& given) {
  if (!engine::isFetchableUrl(given)) {
    engine::log("PROMO: \"%s\" is not an http or https address; the privacy page stays \"%s\"",
                engine::printableText(given).c_str(), address().c_str());
    return false;
  }
  address() = given;
  return true;
}

const std::string& privacyPage() {
  return address();
}
