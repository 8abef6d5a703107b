#include "engine/platform/url_opener.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/printing_url_opener.h"
#include "engine/platform/recording_url_opener.h"

namespace engine {

namespace {

std::unique_ptr<UrlOpener>& sharedSlot() {
  static std::unique_ptr<UrlOpener> opener;
  return opener;
}

}  // namespace

UrlOpener& UrlOpener::shared() {
  std::unique_ptr<UrlOpener>& slot = sharedSlot();
  if (!slot) slot = std::make_unique<RecordingUrlOpener>();
  return *slot;
}

void UrlOpener::setShared(std::unique_ptr<UrlOpener> opener) {
  // Null goes back to the recording default on the next use.
  sharedSlot() = std::move(opener);
}

bool PrintingUrlOpener::openUrl(const std::string& url) {
  // Links come from downloaded documents: control characters must not reach the terminal.
  std::printf("open URL: %s\n", printableText(url).c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace engine
