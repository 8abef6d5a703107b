// Frees cairo's font caches after the last test, as the generator does at exit, so leak
// checkers in sanitizer builds see a clean run.
#include <gtest/gtest.h>

#include "tools/asset_gen/picture.h"

namespace {

class FontCacheRelease : public ::testing::Environment {
 public:
  void TearDown() override { asset_gen::releaseFontCaches(); }
};

const ::testing::Environment* const kFontCacheRelease =
    ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

}  // namespace
