// A tool let go and picked up again at once, in the stations whose tools go back and then hint
// again: the finger keeps it, wherever its glide back or its idle animation would have put it,
// and no hint points at its empty rest place.
#include <functional>
#include <string>

#include "engine/scene/node_visibility.h"
#include "screens/station_fixture.h"

using namespace engine;

namespace {

class ToolPickedUpAgainTest;

struct PickUpCase {
  const char* name;
  int station;
  std::function<void(ToolPickedUpAgainTest&)> reachTheTool;
  const char* tool;
  Vec2 letGoAt;      // clear of the tool's target
  const char* hint;  // the station's hint, which points at the tool's rest place
};

class ToolPickedUpAgainTest : public StationTest, public ::testing::WithParamInterface<PickUpCase> {
 public:
  // The fixture's helpers, for the cases' ways of reaching their tool.
  void wait(double seconds) { host().advanceSeconds(seconds); }
  void tapOn(const std::string& path) { tapNode(path); }
  void rub(const std::string& tool, const std::string& zone, int moves) {
    host().closeInterstitial();
    host().touchDown(at(tool));
    wiggle(at(zone), moves);
    host().touchUp();
  }
};

TEST_P(ToolPickedUpAgainTest, TheToolFollowsTheFinger) {
  const PickUpCase& c = GetParam();
  openStation(c.station);
  c.reachTheTool(*this);
  host().closeInterstitial();
  host().touchDown(at(c.tool));
  host().touchMove(c.letGoAt);
  host().touchUp();
  host().advanceFrames(1);
  host().touchDown(at(c.tool));
  const Vec2 finger{480, 130};
  host().touchMove(finger);
  host().advanceSeconds(1.5);  // longer than any glide back and the wait before a hint
  const Vec2 drawn = at(c.tool);
  EXPECT_NEAR(drawn.x, finger.x, 1) << c.tool;
  EXPECT_NEAR(drawn.y, finger.y, 1) << c.tool;
  EXPECT_FALSE(isShownWithAncestors(node(c.hint))) << c.hint;
  host().touchUp();
}

const PickUpCase kCases[] = {
    {.name = "SalonHand",
     .station = 3,
     .reachTheTool =
         [](ToolPickedUpAgainTest& test) {
           test.wait(3.7);
           test.tapOn("@shampoo");
           test.wait(6.5);
         },
     .tool = "@handRub",
     .letGoAt = {850, 250},
     .hint = "@pointer"},
    {.name = "FaceSpaTowel",
     .station = 2,
     .reachTheTool =
         [](ToolPickedUpAgainTest& test) {
           test.wait(4.6);
           test.rub("@btn0", "@facedummyitem", 260);
           test.wait(2.6);
           test.tapOn("@shower");
           test.wait(6.1);
         },
     .tool = "@towel",
     .letGoAt = {150, 620},
     .hint = "@hintHand"},
};

INSTANTIATE_TEST_SUITE_P(Tools, ToolPickedUpAgainTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PickUpCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
