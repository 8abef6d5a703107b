// Feeds arbitrary text to the exit document's parser, as the promotion server could send it.
// Every id it lets through must have the package-name form, and a text it finds of the form must
// have given all four.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/promotion_documents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ExitDocument exit = parseExitDocument(text, "http://earlier/picture.png");
  for (const std::string& id : exit.ids) {
    if (!id.empty() && !isAndroidPackageName(id)) std::abort();
    if (id.empty() && exit.problem.empty()) std::abort();
  }
  return 0;
}
