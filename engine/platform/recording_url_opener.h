// RecordingUrlOpener: the URL opener of tests and the headless host; it keeps every link it is
// given, in order, and accepts them all.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/url_opener.h"

namespace engine {

class RecordingUrlOpener : public UrlOpener {
 public:
  bool openUrl(const std::string& url) override;
  const std::vector<std::string>& urls() const { return urls_; }
  void clear() { urls_.clear(); }

 private:
  std::vector<std::string> urls_;
};

}  // namespace engine
