// Feeds arbitrary text to the rules document's parser, as the promotion server could send it.
// Every id it lets through must have the package-name form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/promotion_documents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RulesDocument rules = parseRulesDocument(text);
  for (const std::string& id : rules.newAppIds) {
    if (!id.empty() && !isAndroidPackageName(id)) std::abort();
  }
  if (!rules.promotedAppId.empty() && !isAndroidPackageName(rules.promotedAppId)) std::abort();
  return 0;
}
