// ParseReport: the outcome of parsing one scene document, the first error (which rejects the
// whole document) and the warnings.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ParseReport {
  std::string error;
  std::vector<std::string> warnings;
  bool failed() const { return !error.empty(); }
};

}  // namespace engine
