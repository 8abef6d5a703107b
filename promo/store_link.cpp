/*
 * Checks a package id, then hands its store link to the shared URL opener; an empty id fails the
 * check like a malformed one.
 */
#include "promo/store_link.h"

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "promo/promotion_documents.h"

bool openStorePage(const std::string& packageId) {
  if (!isAndroidPackageName(packageId)) {
    engine::log("PROMO: no store page for the package id \"%s\"",
                engine::printableText(packageId).c_str());
    return false;
  }
  engine::UrlOpener::shared().openUrl(kStoreDetailsLink + packageId);
  return true;
}
