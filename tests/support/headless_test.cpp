#include "support/headless_test.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/strict_mode.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/engine_state.h"
#include "hosts/common/asset_pack.h"
#include "hosts/desktop/default_application.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Ends the running test at its first failed check: the rest of it would go on driving a game
// whose scene may have changed under it, and a crash there loses every later test's report.
// Google Test reports the exception as one more failure and still runs TearDown; thrown from
// SetUp, it also keeps the test body from running.
class StopAtFirstFailure : public ::testing::EmptyTestEventListener {
 public:
  static StopAtFirstFailure& installed() {
    static StopAtFirstFailure* listener = [] {
      auto* made = new StopAtFirstFailure;  // the listener list owns it
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *listener;
  }
  void arm(bool on) { armed_ = on; }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!armed_ || !result.failed()) return;
    armed_ = false;  // the report of the exception itself must not throw again
    throw std::runtime_error("a failed check stops the test");
  }

 private:
  bool armed_ = false;
};

}  // namespace

void HeadlessTest::SetUp() {
  const char* base = std::getenv("MB_TEST_TMP");
  std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "headless-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary directory";
  dataDir_ = pattern;
  SettingsStore::shared().open(dataDir_ + "/settings.sqlite");
  resetEngineState();
  StrictMode::clearMisses();
  StrictMode::setEnabled(true);
  StopAtFirstFailure::installed().arm(true);
}

void HeadlessTest::TearDown() {
  StopAtFirstFailure::installed().arm(false);
  host_.reset();
  resetEngineState();
  expectNoAssetMisses();
  StrictMode::clearMisses();
  SettingsStore::shared().close();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

HeadlessHost& HeadlessTest::startHost(ApplicationFactory factory, std::string promotionServer,
                                      HeadlessDrawing drawing) {
  if (!isAssetPack(assetsDir())) {
    ADD_FAILURE() << noAssetPackMessage(assetsDir())
                  << " (the tests read MB_ASSETS, else build/assets from the current directory)";
  }
  host_ = std::make_unique<HeadlessHost>(HeadlessHost::Config{
      .assetsDir = assetsDir(),
      .dataDir = dataDir_,
      .makeApplication = factory ? std::move(factory) : createDefaultApplication,
      .promotionServer = std::move(promotionServer),
      .drawing = drawing});
  EXPECT_TRUE(host_->start()) << "the application did not start";
  return *host_;
}

HeadlessHost& HeadlessTest::host() const {
  assert(host_ && "startHost first");
  return *host_;
}

std::string HeadlessTest::assetsDir() {
  const char* assets = std::getenv("MB_ASSETS");
  return assets && *assets ? assets : "build/assets";
}

void HeadlessTest::expectNoAssetMisses() {
  const auto& misses = StrictMode::misses();
  if (missesSeen_ > misses.size()) missesSeen_ = 0;  // the test cleared them itself
  for (; missesSeen_ < misses.size(); ++missesSeen_) {
    ADD_FAILURE() << "strict mode: missing " << missKindName(misses[missesSeen_].kind) << ": "
                  << misses[missesSeen_].name;
  }
}
