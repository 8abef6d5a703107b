// The play-script recorder on the headless host: moves thinned into runs of equal steps with a
// rub's count kept, taps, holds and drags, waits in frames, the node a touch began on named where
// its centre means the same to the game, and a recorded station that replays to the same scene
// and stored settings.
#include "hosts/headless/play_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_script_runner.h"
#include "stations/station_registry.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

namespace {

// What the probe screen heard: each touch and back key with the frame it came in.
std::vector<std::string> heard;

Node* box(const char* name, Rect rect) {
  Node* node = Node::create();
  node->setName(name);
  node->setPosition(rect.origin);
  node->setContentSize(rect.size);
  return node;
}

// Named boxes (plain nodes: a box is position and content size), and a listener that writes
// down what it hears with its frame.
Scene* probeScene() {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  layer->addChild(box("backdrop", {0, 0, 960, 640}));
  layer->addChild(box("button", {100, 100, 100, 60}));
  layer->addChild(box("mark", {110, 110, 0, 0}));  // an empty node: no box to tell apart
  Node* panel = box("panel", {400, 300, 300, 200});
  panel->addChild(box("knob", {130, 80, 40, 40}));  // over the panel's centre
  layer->addChild(panel);
  for (auto [side, x] : {std::pair{"left", 100.0f}, std::pair{"right", 700.0f}}) {
    Node* holder = box(side, {x, 500, 120, 120});
    holder->addChild(box("item", {10, 10, 50, 50}));
    layer->addChild(holder);
  }
  Node* hint = box("hint", {180, 100, 60, 60});  // hidden, over the button's right edge
  hint->setVisible(false);
  layer->addChild(hint);
  auto* touches = EventListenerTouchOneByOne::create();
  const auto note = [](const char* what, Touch* t) {
    heard.push_back(std::to_string(Director::instance().getTotalFrames()) + " " + what + " " +
                    std::to_string(int(std::lround(t->getLocation().x))) + "," +
                    std::to_string(int(std::lround(t->getLocation().y))));
  };
  touches->onTouchBegan = [note](Touch* t, Event*) { return note("began", t), true; };
  touches->onTouchMoved = [note](Touch* t, Event*) { note("moved", t); };
  touches->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touches, layer);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [](KeyCode key, Event*) {
    if (key == KeyCode::Back) {
      heard.push_back(std::to_string(Director::instance().getTotalFrames()) + " back");
    }
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, layer);
  return scene;
}

class PlayRecorderTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    heard.clear();
  }

  HeadlessHost& startRecording(ApplicationFactory factory, const std::string& runWith) {
    std::srand(1);
    HeadlessHost& game = startHost(std::move(factory));
    recorder_ = std::make_unique<PlayRecorder>(path(), std::vector<std::string>{"a test"}, runWith);
    game.phone().setListener([this](PhoneEvent event) { recorder_->phoneEvent(event); });
    return game;
  }
  std::string path() const { return dataDir() + "/recorded.play"; }
  std::string text() const {
    std::ifstream in(path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The recording's lines from its "# run with:" line on.
  std::vector<std::string> body() const {
    std::istringstream in(text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("# run with:") || !lines.empty()) lines.push_back(line);
    }
    return lines;
  }

  // The host and the recorder are handed the same input, as the window does.
  void down(Vec2 p) {
    recorder_->touch(TouchPhase::Began, p);
    host().touchDown(p);
  }
  void move(Vec2 p) {
    recorder_->touch(TouchPhase::Moved, p);
    host().touchMove(p);
  }
  void up() {
    recorder_->touch(TouchPhase::Ended, host().fingerPosition());
    host().touchUp();
  }
  void tap(Vec2 p) {
    down(p);
    up();
  }
  void back() {
    recorder_->backKey();
    host().pressBack();
  }

  std::unique_ptr<PlayRecorder> recorder_;
};

TEST_F(PlayRecorderTest, MovesAreThinnedToRunsOfEqualStepsAndEveryMoveIsKept) {
  HeadlessHost& game = startRecording(SceneApplication::factory(probeScene), "--seed 1");
  game.advanceFrames(30);
  down({300, 250});  // on the backdrop only: kept as the point
  for (int i = 1; i <= 10; ++i) move({300.0f + 10 * i, 250});
  up();
  game.advanceFrames(15);
  down({300, 250});
  for (float x : {310, 320, 330}) move({x, 250});                    // three equal steps
  for (float y : {260, 270}) move({330, y});                         // two more, turning
  for (int i = 0; i < 6; ++i) move({i % 2 ? 394.0f : 406.0f, 300});  // a rub: each move its own
  game.advanceFrames(5);
  move({400, 300.25f});  // a pause, then a move: points are kept to a hundredth
  up();
  down({300, 250});
  game.advanceFrames(29);
  up();
  tap({300, 250});
  back();
  recorder_->finish();

  const std::vector<std::string> expected = {
      "# run with: --seed 1",
      "wait 1",
      "drag 300 250 400 250",
      "wait 0.5",
      "down 300 250",
      "move 330 250 3",
      "move 330 270 2",
      "move 406 300",
      "move 394 300",
      "move 406 300",
      "move 394 300",
      "move 406 300",
      "move 394 300",
      "wait 0.1667",
      "move 400 300.25",
      "up",
      "hold 300 250 0.9667",
      "tap 300 250",
      "key back",
      "expect scene Layer",
      "# The end of the recording.",
  };
  EXPECT_EQ(body(), expected);

  // Replayed, the game hears the same touches at the same points in the same frames.
  const std::vector<std::string> played = heard;
  ASSERT_TRUE(game.restart());
  heard.clear();
  std::ostringstream out;
  EXPECT_TRUE(PlayScriptRunner(game, dataDir(), out).run(parsePlayScript(text()))) << out.str();
  EXPECT_EQ(heard, played);
}

TEST_F(PlayRecorderTest, ATouchBeginsOnTheNodeItsCentreStandsForOrElseOnItsPoint) {
  const struct {
    Vec2 point;
    const char* recorded;
  } cases[] = {
      {{150, 130}, "tap @button"},      // its centre
      {{110, 110}, "tap @button"},      // near a corner: the same boxes hold it
      {{190, 130}, "tap 190 130"},      // under the hidden hint: the centre is not
      {{420, 320}, "tap 420 320"},      // the panel, whose centre is on the knob
      {{550, 400}, "tap @knob"},        // the knob itself: the smallest there
      {{740, 540}, "tap @right/item"},  // a name that repeats: its parent's too
      {{130, 540}, "tap @item"},        // the first of that name is found by it alone
      {{20, 20}, "tap 20 20"},          // the backdrop: too large to stand for a touch
  };
  HeadlessHost& game = startRecording(SceneApplication::factory(probeScene), "--seed 1");
  for (const auto& c : cases) {
    tap(c.point);
    game.advanceFrames(1);
  }
  std::vector<std::string> taps;
  for (const std::string& line : body()) {
    if (line.starts_with("tap")) taps.push_back(line);
  }
  ASSERT_EQ(taps.size(), std::size(cases));
  for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_EQ(taps[i], cases[i].recorded);
}

// After the exit dialog's "yes" there is no scene to check: the game has ended.
TEST_F(PlayRecorderTest, AGameThatEndedEndsItsRecordingWithExpectEnded) {
  HeadlessHost& game = startRecording(SceneApplication::factory(probeScene), "--seed 1");
  game.advanceFrames(3);
  Director::instance().end();
  recorder_->finish();
  EXPECT_EQ(body(), (std::vector<std::string>{"# run with: --seed 1", "wait 0.1", "expect ended",
                                              "# The end of the recording."}));
}

// The face spa recorded as a player plays it: the interstitial closed, the mask rubbed on, a
// screenshot, the shower, the exit dialog and a spell in the background. Its replay on a fresh
// data directory ends in the same scene with the same settings.
TEST_F(PlayRecorderTest, ARecordedStationReplaysToTheSameSceneAndSettings) {
  HeadlessHost& game =
      startRecording(startingAtStation(createDefaultApplication, 2), "--seed 1 --station 2");
  game.advanceSeconds(4.6);
  ASSERT_TRUE(game.phone().isInterstitialShown());
  recorder_->phoneClose();
  game.closeInterstitial();
  game.advanceSeconds(0.2);
  const Vec2 tool = centreOnScreen(game.findNode("@btn0"));
  const Vec2 face = centreOnScreen(game.findNode("@facedummyitem"));
  down(tool);
  for (int i = 1; i <= 10; ++i) move(tool + (face - tool) * (i / 10.0f));
  for (int i = 0; i < 250; ++i) move(face + Vec2(i % 2 ? -6.0f : 6.0f, 0));
  up();
  game.advanceSeconds(2.6);
  recorder_->shot("masked.png");
  game.saveFrame(dataDir() + "/masked.png");
  tap(centreOnScreen(game.findNode("@shower")));
  game.advanceSeconds(3);
  back();
  game.advanceSeconds(1);
  recorder_->background();
  game.background();
  game.advanceSeconds(5);
  recorder_->foreground();
  game.foreground();
  game.advanceSeconds(1);
  back();
  game.advanceSeconds(1);
  recorder_->finish();

  const std::vector<std::string> lines = body();
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("# run with: --seed 1 --station 2"));
  EXPECT_TRUE(has("expect sent loadAdMobInterstitial"));
  EXPECT_TRUE(has("phone close"));
  EXPECT_TRUE(has("rub @btn0 480 345 250")) << "down on the tool, ten steps onto her face, a rub";
  EXPECT_TRUE(has("tap @shower"));
  EXPECT_TRUE(has("app background") && has("app foreground"));
  EXPECT_TRUE(has("shot masked.png"));
  EXPECT_EQ(lines.end()[-2], "expect scene GamePlaySceneSpa");

  const auto stored = [] {
    std::vector<std::string> entries;
    for (const auto& entry : SettingsStore::shared().entries()) {
      entries.push_back(formatSettingsEntry(entry));
    }
    return entries;
  };
  const std::vector<std::string> recorded = stored();
  game.stop();
  std::srand(1);
  HeadlessHost replay({.assetsDir = assetsDir(),
                       .dataDir = dataDir() + "/replay",
                       .makeApplication = startingAtStation(createDefaultApplication, 2)});
  ASSERT_TRUE(replay.start());
  std::ostringstream out;
  EXPECT_TRUE(
      PlayScriptRunner(replay, dataDir() + "/replay-shots", out).run(parsePlayScript(text())))
      << out.str();
  EXPECT_EQ(stored(), recorded);
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string masked = bytes(dataDir() + "/masked.png");
  EXPECT_FALSE(masked.empty());
  EXPECT_TRUE(masked == bytes(dataDir() + "/replay-shots/masked.png"))
      << "the replay's screenshot shows the mask as far rubbed on";
}

}  // namespace
