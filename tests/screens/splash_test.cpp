// The splash: the reset of the promotion state, the logo with its burst and the publisher sound,
// and the move on to the main menu about six seconds after it was built, once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "scenes/splash.h"
#include "screens/navigation_fixture.h"

using namespace engine;

namespace {

constexpr const char* kPublisherSound = "allPubSounds/quorvane.mp3";
constexpr const char* kPromotionTexts[] = {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce,
                                           keys::kExitImagePath, keys::kAdImagePath,
                                           keys::kNewImagePath};

class SplashTest : public NavigationTest {
 protected:
  // The splash on its own: built and shown (its entrance finished) before frame 1.
  HeadlessHost& openSplash() {
    return startHost(SceneApplication::factory([] { return Splash::createScene(); }));
  }
  Splash* splash() const {
    const auto& children = Director::instance().getRunningScene()->getChildren();
    return children.empty() ? nullptr : dynamic_cast<Splash*>(children.front());
  }
  ParticleSystem* burst() const {
    for (Node* child : splash()->getChildren()) {
      if (auto* particles = dynamic_cast<ParticleSystem*>(child)) return particles;
    }
    return nullptr;
  }
  // The nine promotion values as an earlier run may have left them.
  static void leaveEarlierRunValues(SettingsStore& store) {
    store.transaction([&store] {
      for (const char* key : kPromotionTexts) store.setString(key, "from an earlier run");
      store.setBool(keys::kLaodingImages, false);
      store.setBool(keys::kDownloadAdImageComplete, true);
      store.setBool(keys::kDownloadExitImageComplete, true);
      store.setBool(keys::kDownloadThumbImageComplete, true);
    });
  }
  bool playedPublisherSound() const {
    const auto sounds = host().startedSounds();
    return std::find(sounds.begin(), sounds.end(), kPublisherSound) != sounds.end();
  }
};

TEST_F(SplashTest, BuildingItResetsThePromotionStateWhateverAnEarlierRunLeft) {
  SettingsStore& store = SettingsStore::shared();
  leaveEarlierRunValues(store);
  openSplash();
  for (const char* key : kPromotionTexts) EXPECT_EQ(store.getString(key), "NULL") << key;
  EXPECT_FALSE(store.getBool(keys::kDownloadAdImageComplete));
  EXPECT_FALSE(store.getBool(keys::kDownloadExitImageComplete));
  EXPECT_FALSE(store.getBool(keys::kDownloadThumbImageComplete));
  EXPECT_EQ(timesLogged("log1"), 1);
}

TEST_F(SplashTest, TheNineValuesOfTheResetAreOneCommit) {
  openSplash();
  SettingsStore& store = SettingsStore::shared();
  leaveEarlierRunValues(store);
  const std::uint64_t before = store.commitsAsked();
  Ref<Splash> again = Splash::create();
  // The reset, then the downloader's "laodingImages" false: no server, no documents.
  EXPECT_EQ(store.commitsAsked() - before, 2u);
  EXPECT_FALSE(store.getBool(keys::kLaodingImages, true));
}

TEST_F(SplashTest, BurstAndPublisherSoundComeASecondAfterTheEntrance) {
  HeadlessHost& game = openSplash();
  ASSERT_NE(burst(), nullptr);
  // One second is 30 frames, so frame 29 is the last one on which both must still be quiet.
  game.advanceFrames(29);
  EXPECT_FALSE(playedPublisherSound());
  EXPECT_FALSE(burst()->isActive());
  game.advanceFrames(1);
  EXPECT_TRUE(playedPublisherSound());
  EXPECT_TRUE(burst()->isActive());
}

TEST_F(SplashTest, MainMenuComesSixSecondsAfterTheSplashWasBuilt) {
  HeadlessHost& game = openSplash();
  game.advanceFrames(179);
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(runningLayer(), "Splash");
  game.advanceFrames(1);  // 5 s on the logo, then 1 s: the fade starts in frame 180
  EXPECT_TRUE(Director::instance().isInTransition());
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
  EXPECT_EQ(timesLogged("load next scene crash"), 1);
}

TEST_F(SplashTest, ASecondLoadNextSceneSchedulesNoSecondChange) {
  HeadlessHost& game = openSplash();
  splash()->loadNextScene();
  splash()->loadNextScene();
  game.advanceFrames(29);
  EXPECT_FALSE(Director::instance().isInTransition());
  game.advanceFrames(1);
  EXPECT_TRUE(Director::instance().isInTransition()) << "1 s after the first call";
  waitForFade();
  EXPECT_EQ(runningLayer(), "MainMenu");
  // Long enough to pass the moment when the logo's own 5 s run out and its further 1 s would have
  // ended, so a second change would show here.
  game.advanceSeconds(6);
  EXPECT_EQ(runningLayer(), "MainMenu") << "neither the second call nor the logo's 5 s";
  EXPECT_EQ(timesLogged("load next scene crash"), 1);
}

}  // namespace
