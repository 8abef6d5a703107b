// The navigation play script (tests/play/navigation.play) on the game itself, from its start:
// it must pass in strict mode and leave the map's hand pointer on the station after the last one
// left, and answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/play_script.h"
#include "hosts/headless/play_script_runner.h"
#include "screens/navigation_fixture.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::string scriptText(const std::string& name) {
  const char* source = std::getenv("MB_SOURCE_DIR");
  const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..";
  std::ifstream file(root / "tests/play" / name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool inWorldBox(const Node* node, Vec2 point) {
  const Rect box = node->getBoundingBox();
  const Vec2 local = node->getParent()->convertToNodeSpace(point);
  return box.containsPoint(local);
}

using NavigationPlayTest = NavigationTest;

TEST_F(NavigationPlayTest, FromTheStartThroughTwoStationsAndHomeToTheMap) {
  const std::string text = scriptText("navigation.play");
  ASSERT_FALSE(text.empty());
  HeadlessHost& game = startGame();
  std::ostringstream out;
  EXPECT_TRUE(PlayScriptRunner(game, dataDir() + "/shots", out).run(parsePlayScript(text)))
      << out.str();
  ASSERT_NE(node("@hand"), nullptr);
  const Vec2 hand = centreOnScreen(node("@hand"));
  EXPECT_TRUE(inWorldBox(node("@button6"), hand)) << "the meal station is next";
  game.tap(centreOnScreen(node("@button5")));
  waitForFade();
  EXPECT_EQ(runningLayer(), "GamePlayScenceDressUp") << "the map answers after a station's home";
}

}  // namespace
