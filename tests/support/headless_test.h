// HeadlessTest: the fixture for tests that run the game (or any application) on the headless
// host. Each test gets a fresh temporary writable directory with a fresh settings store in it,
// the built asset pack (MB_ASSETS, else build/assets), a reset director and event dispatcher,
// and strict asset mode on with no misses recorded. A test fails when it leaves strict-mode
// misses behind; a test that provokes misses on purpose clears them itself. A failed check
// stops the test at once (its TearDown still runs), so it never goes on using nodes of a scene
// that has changed under it.
//
//   TEST_F(HeadlessTest, PlayOpensTheStationMap) {
//     HeadlessHost& game = startHost();
//     game.advanceSeconds(2);
//     game.tap(centreOnScreen(game.findNode("@Play")));
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/node_path.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a host on this test's directories running the application that `factory` makes
  // (the hosts' default application when none is given), pointed at `promotionServer` (none by
  // default), drawing as `drawing` says (on demand in software by default). Fails the test if it
  // does not start.
  HeadlessHost& startHost(engine::ApplicationFactory factory = {}, std::string promotionServer = {},
                          HeadlessDrawing drawing = {});
  HeadlessHost& host() const;

  const std::string& dataDir() const { return dataDir_; }
  static std::string assetsDir();

  // Adds a test failure for every strict-mode miss recorded since the last call.
  void expectNoAssetMisses();

 private:
  std::string dataDir_;
  std::unique_ptr<HeadlessHost> host_;
  std::size_t missesSeen_ = 0;
};
