// UrlOpener: hands a link (a store page, a web page) to the platform. The desktop prints it,
// tests and the headless host record it. The shared instance is set by the host.
#pragma once

#include <memory>
#include <string>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  static UrlOpener& shared();
  static void setShared(std::unique_ptr<UrlOpener> opener);

  // False when the platform refused the link.
  virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace engine
