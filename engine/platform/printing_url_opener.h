// PrintingUrlOpener: the desktop's URL opener. It prints "open URL: <url>" instead of opening
// the link (control characters shown as '?'); the desktop has no store to go to.
#pragma once

#include <string>

#include "engine/platform/url_opener.h"

namespace engine {

class PrintingUrlOpener : public UrlOpener {
 public:
  bool openUrl(const std::string& url) override;
};

}  // namespace engine
