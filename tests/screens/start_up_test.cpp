// Start-up: the start sequence, the launch defaults, and what survives a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/policy.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/recording_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "support/disk_faults.h"
#include "support/headless_test.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// Starts the real application on a headless host and compares the shared settings store, the
// director and the disk sync count with what a launch should leave. Where a test writes to the
// store matters: values set before a launch or a new Policy stand for an earlier run, while values
// set after the start show what a restart keeps. Tests that count syncs install their disk layer
// before the host starts and stop the host before that layer is destroyed.
ApplicationFactory gameFactory() {
  return [] { return std::make_unique<AppDelegate>(); };
}

class StartUpTest : public HeadlessTest {};

TEST_F(StartUpTest, StartSequenceSetsUpTheEngineAndRunsTheFirstStartScene) {
  startHost(gameFactory());
  Director& director = Director::instance();
  EXPECT_FALSE(director.isDisplayStats());
  // The frame length behind the frame counts in these tests: 12 frames make 0.4 s.
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 30);
  EXPECT_EQ(director.getView()->getDesignResolutionSize(), Size(960, 640));
  const std::vector<std::string> expected{"Armatures", "misc",     "scenes",
                                          "sounds",    "starsPop", "promotion"};
  // Vector equality also compares the order, so a swapped pair of folders fails.
  EXPECT_EQ(FileUtils::instance().searchPaths(), expected);
  EXPECT_EQ(mainLayerClassName(director.getRunningScene()), "Policy");
  EXPECT_FALSE(SettingsStore::shared().getBool(keys::kIsAdLoaded, true));
}

TEST_F(StartUpTest, TheLaunchDefaultsAreOneCommitAndNoneWhenNothingChanged) {
  DiskFaults disk;  // before the host opens the store through it
  startHost(gameFactory());
  SettingsStore& store = SettingsStore::shared();
  store.setInt("probe", 0);
  store.flush();
  disk.resetSyncs();
  store.setInt("probe", 1);
  store.flush();
  const int oneCommit = disk.syncs();
  EXPECT_GT(oneCommit, 0);

  // A previous run left the launch keys at other values ("touchState" is written by every
  // screen's construction, outside the defaults).
  store.setBool(keys::kScaleY, true);
  store.setInt(keys::kAdData, 90);
  store.setBool(keys::kSoundState, false);
  store.setBool(keys::kBannerAllowed, true);
  store.setInt(keys::kUseCase, 3);
  store.flush();
  disk.resetSyncs();
  Ref<Policy> changed = Policy::create();
  store.flush();
  EXPECT_EQ(disk.syncs(), oneCommit) << "five changed values in one commit";

  disk.resetSyncs();
  Ref<Policy> unchanged = Policy::create();
  store.flush();
  EXPECT_EQ(disk.syncs(), 0) << "a relaunch that changes nothing";
  host().stop();  // the store closes before its file layer goes
}

TEST_F(StartUpTest, TheTouchLockIsCommittedWithoutADiskSync) {
  DiskFaults disk;
  startHost(gameFactory());
  Ref<Policy> screen = Policy::create();
  SettingsStore& store = SettingsStore::shared();
  store.flush();
  disk.resetSyncs();
  screen->disableSceneTouch();
  store.flush();
  EXPECT_EQ(disk.syncs(), 0);

  // Committed all the same: another connection to the file reads it.
  SettingsStore reader;
  ASSERT_TRUE(reader.open(dataDir() + "/settings.sqlite"));
  EXPECT_FALSE(reader.getBool(keys::kTouchState, true));
  reader.close();

  screen->enableSceneTouch();
  store.flush();
  EXPECT_EQ(disk.syncs(), 0);
  host().stop();  // the store closes before its file layer goes
}

TEST_F(StartUpTest, LaunchWritesTheDefaultsWhateverTheStoreHeld) {
  SettingsStore& store = SettingsStore::shared();
  // A previous run left every launch key at another value.
  store.setBool(keys::kScaleY, true);
  store.setInt(keys::kAdData, 90);
  store.setBool(keys::kSoundState, false);
  store.setBool(keys::kEffectState, false);
  store.setBool(keys::kFirstStart, false);
  store.setBool(keys::kTouchState, false);
  store.setBool(keys::kBannerAllowed, true);
  store.setInt(keys::kUseCase, 3);
  store.setInt(keys::kLoad, 9);
  store.setInt(keys::kShow, 7);
  store.setBool(keys::kIsAdLoaded, true);

  // Launches only after the store is filled, so each value read below must have been overwritten
  // by the launch.
  startHost(gameFactory());
  // Where a fallback is given, here and below, it differs from the expected value: a key that was
  // never written fails instead of passing by default.
  EXPECT_FALSE(store.getBool(keys::kScaleY, true));
  EXPECT_EQ(store.getInt(keys::kAdData, -1), 0);
  EXPECT_TRUE(store.getBool(keys::kSoundState));
  EXPECT_TRUE(store.getBool(keys::kEffectState));
  EXPECT_TRUE(store.getBool(keys::kFirstStart));
  EXPECT_TRUE(store.getBool(keys::kTouchState));
  EXPECT_FALSE(store.getBool(keys::kBannerAllowed, true));
  EXPECT_EQ(store.getInt(keys::kUseCase), 2);
  EXPECT_EQ(store.getInt(keys::kLoad), 5);
  EXPECT_EQ(store.getInt(keys::kShow), 1);
  EXPECT_FALSE(store.getBool(keys::kIsAdLoaded, true));
}

TEST_F(StartUpTest, OnlyTheUnwrittenKeysCarryOverARestart) {
  SettingsStore& store = SettingsStore::shared();
  HeadlessHost& game = startHost(gameFactory());
  // The launch does not write this key or the four after it, so they must come back unchanged; the
  // sound state is the contrast, as the launch sets it to true.
  store.setInt(keys::kHandPointerPosition, 4);
  store.setInt(keys::kIndi, 4);
  store.setBool(keys::kIsOnLoading, true);
  store.setBool(keys::kIsAdShowing, true);
  store.setBool(keys::kIsOnMain, true);
  store.setBool(keys::kSoundState, false);  // the player switched music off

  ASSERT_TRUE(game.restart());
  EXPECT_EQ(store.getInt(keys::kHandPointerPosition), 4);
  EXPECT_EQ(store.getInt(keys::kIndi), 4);
  EXPECT_TRUE(store.getBool(keys::kIsOnLoading));
  EXPECT_TRUE(store.getBool(keys::kIsAdShowing));
  EXPECT_TRUE(store.getBool(keys::kIsOnMain));
  EXPECT_TRUE(store.getBool(keys::kSoundState)) << "music is on again at every start";
}

TEST_F(StartUpTest, FirstStartSceneLeavesAfterItsEntranceAndOnlyThen) {
  HeadlessHost& game = startHost(gameFactory());
  game.advanceFrames(11);  // 0.4 s is 12 frames after the entrance
  EXPECT_FALSE(Director::instance().isInTransition());
  game.advanceFrames(1);
  EXPECT_TRUE(Director::instance().isInTransition());
}

TEST_F(StartUpTest, BackgroundStopsOnlyTheFrameLoop) {
  HeadlessHost& game = startHost(gameFactory());
  AudioEngine::shared().playBackgroundMusic("sounds/bg.mp3", true);
  // Frames have already run by now, so the checks compare against this count and not against zero.
  const uint64_t frames = Director::instance().getTotalFrames();
  game.background();
  // In the foreground 2 s would be 60 frames; the equal count shows that none ran.
  game.advanceSeconds(2);
  EXPECT_EQ(Director::instance().getTotalFrames(), frames);
  EXPECT_TRUE(AudioEngine::shared().isBackgroundMusicPlaying()) << "sounds keep playing";
  game.foreground();
  game.advanceFrames(1);
  // Exactly one more frame: the 2 s spent in the background are not caught up on return.
  EXPECT_EQ(Director::instance().getTotalFrames(), frames + 1);
}

// What a run killed while writing a picture leaves behind is removed at the next start: only the
// temporary files of the game's own pictures, only in its data directory, only plain files.
TEST_F(StartUpTest, TheStartRemovesTheLeftoversOfTheGamesOwnPicturesOnly) {
  namespace fs = std::filesystem;
  const fs::path data = dataDir();
  const std::vector<std::string> leftovers = {".GalleryImageName.png.a1B2c3",
                                              ".exitImage.png.Zz9Yy8", ".adImage.png.000000",
                                              ".newImage.png.qwErty"};
  const std::vector<std::string> kept = {
      "exitImage.png",           // the picture itself
      ".exitImage.png.a1B2c",    // five characters, not mkstemp's six
      ".exitImage.png.a1B2c3d",  // seven
      ".exitImage.png.a1-2c3",   // not letters and digits
      ".other.png.a1B2c3",       // not a picture of the game
      "exitImage.png.a1B2c3",    // not hidden
      ".exitImage.png.link01",   // a link, not a file the game wrote
      "sub",                     // a folder
  };
  for (const std::string& name : leftovers) std::ofstream(data / name) << "half a picture";
  for (const std::string& name : kept) {
    if (name == "sub") {
      fs::create_directory(data / name);
      std::ofstream(data / name / ".exitImage.png.a1B2c3") << "in a folder below";
    } else if (name == ".exitImage.png.link01") {
      fs::create_symlink(data / "exitImage.png", data / name);
    } else {
      std::ofstream(data / name) << "kept";
    }
  }

  HeadlessHost& game = startHost(gameFactory());
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(data / name)) << name;
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(fs::symlink_status(data / name))) << name;
  EXPECT_TRUE(fs::exists(data / "sub/.exitImage.png.a1B2c3"));
  std::size_t told = 0;
  for (const std::string& line : game.logLines()) told += line.rfind("FILES: removed ", 0) == 0;
  EXPECT_EQ(told, leftovers.size());
}

}  // namespace
