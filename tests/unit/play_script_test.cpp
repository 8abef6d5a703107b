// Play scripts: the parser's grammar and errors, every command played on a probe screen with
// its frame counts, passing and failing expectations, strict-mode misses, restarts, and the exit
// status of a whole headless run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "demo/demo_application.h"
#include "engine/core/strict_mode.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_run.h"
#include "hosts/headless/node_path.h"
#include "hosts/headless/play_script.h"
#include "hosts/headless/play_script_runner.h"
#include "promo/ndk_helper.h"
#include "support/headless_test.h"
#include "support/scene_application.h"

using namespace engine;

namespace probe {

// What the probe screen heard, summarised: "down x,y @frame", "move" counts, "up x,y @frame".
std::vector<std::string> heard;

// The probe's main layer. Its class name matters: `expect scene FirstLayer` compares against it,
// and failures print it.
class FirstLayer : public Layer {
 public:
  // The bridge callback "ping": answers with the message "pong".
  void onPing(Node*, void*) { SendMessageWithParams("pong", nullptr); }
};
// Empty on purpose: a different class name is all a script needs to see that the scene has
// changed.
class SecondLayer : public Layer {};

Scene* sceneWith(Layer* layer) {
  Scene* scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

// Formats a point with the number of the frame in which the input arrives. The director's total
// counts finished frames, so the running one is the total plus 1, and a tap at the very start
// reads "@1".
std::string at(Vec2 p) {
  std::ostringstream text;
  text << p.x << "," << p.y << " @" << Director::instance().getTotalFrames() + 1;
  return text.str();
}

// The probe: a button (200,200; 60 x 60) with a label child that counts taps in "taps", plays
// the selection sound and opens a link, a hidden
// sprite, a "broken" button whose tap asks for a missing picture, the back key fading to the
// second screen over one second, and the bridge callback "ping".
Scene* firstScene() {
  // Runs again at each launch, including the restarts a script asks for, so it must build
  // everything anew and cope with what an earlier launch left in the global registry.
  auto* layer = makeAutoreleased<FirstLayer>();
  layer->init();
  Sprite* button = Sprite::create("home.png");
  button->setName("button");
  button->setPosition(200, 200);
  Node* label = Node::create();
  label->setName("label");
  button->addChild(label);
  layer->addChild(button);
  Sprite* hidden = Sprite::create("next.png");
  hidden->setName("hidden");
  hidden->setVisible(false);
  layer->addChild(hidden);
  Sprite* broken = Sprite::create("next.png");
  broken->setName("broken");
  broken->setPosition(700, 200);
  layer->addChild(broken);

  auto* touches = EventListenerTouchOneByOne::create();
  // Returning true claims the touch; without that the listener would get neither its moves nor its
  // end.
  touches->onTouchBegan = [](Touch* t, Event*) {
    heard.push_back("down " + at(t->getLocation()));
    return true;
  };
  // Consecutive moves are folded into one entry whose number is raised in place. After a "down",
  // the first move adds "move 0" and turns it into "move 1"; the digits start at index 5, after
  // "move ".
  touches->onTouchMoved = [](Touch*, Event*) {
    if (heard.empty() || !heard.back().starts_with("move")) heard.push_back("move 0");
    heard.back() = "move " + std::to_string(std::stoi(heard.back().substr(5)) + 1);
  };
  // A tap is judged by where the finger lifts, not by where it went down, so a drag that ends on
  // the button counts as well.
  touches->onTouchEnded = [layer, button, broken](Touch* t, Event*) {
    heard.push_back("up " + at(t->getLocation()));
    // getBoundingBox() is given in the coordinates of the parent, so the touch is converted to the
    // layer's space before it is compared.
    const Vec2 local = layer->convertToNodeSpace(t->getLocation());
    if (button->getBoundingBox().containsPoint(local)) {
      // The count is kept in the settings store and not in a variable, so it survives a restart
      // and can be read with `expect setting`.
      SettingsStore::shared().setInt("taps", SettingsStore::shared().getInt("taps") + 1);
      AudioEngine::shared().playEffect("sounds/selection.mp3", false, 1, 0, 1);
      UrlOpener::shared().openUrl("https://example.org/probe");
    }
    if (broken->getBoundingBox().containsPoint(local)) broken->setTexture("no-such-picture.png");
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touches, layer);
  auto* keys = EventListenerKeyboard::create();
  // Any released key leads to the second screen; the key code is not looked at. The new scene
  // comes in with a one-second transition, which the scene expectation has to wait out.
  keys->onKeyReleased = [](KeyCode, Event*) {
    auto* second = makeAutoreleased<SecondLayer>();
    second->init();
    Director::instance().replaceScene(sceneWith(second), 1.0);
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, layer);
  // Dispatch takes the first entry of a name, so an entry from an earlier launch would hide the
  // new one if the group were not emptied first.
  NDKHelper::RemoveSelectorsInGroup("Probe");
  NDKHelper::AddSelector("Probe", "ping", &FirstLayer::onPing, layer);
  return sceneWith(layer);
}

}  // namespace probe

namespace {

namespace fs = std::filesystem;

// Parser ------------------------------------------------------------------------------------

TEST(PlayScriptParser, ReadsEveryCommand) {
  // One line or more for each form a command can take. The comment and the blank line at the top
  // give no command but do count as lines, which is checked below through the line number of the
  // first wait.
  const PlayScript script = parsePlayScript(
      "# a comment\n"
      "\n"
      "  wait 1.5  \n"
      "tap 10 20\n"
      "down @a/b\n"
      "move 5 6\n"
      "move @c 4\n"
      "up\n"
      "drag @a 1 2\n"
      "drag 1 2 @a 3\n"
      "rub @tool @face 20\n"
      "hold @a 2\n"
      "key back\n"
      "bridge {\"calling_method_name\": \"x y\"}\n"
      "expect scene MainMenu\n"
      "expect played sounds/a.mp3\n"
      "expect not-played sounds/b.mp3\n"
      "expect sent hideAd\n"
      "expect setting name some text  here\n"
      "expect visible @a\n"
      "expect hidden @a/b\n"
      "expect opened market://details?id=x\n"
      "shot first.png\n"
      "restart\n"
      "expect sent loadAdMobInterstitial showAd\n"
      "expect not-sent showAd\n"
      "expect gone @adLoading\n"
      "expect scale-y screen 0.9\n"
      "expect scale-y @a/b -1\n"
      "expect colour 10 20 00ff7F\n"
      "expect colour @a 000000\n"
      "phone close\n"
      "expect played sounds/a.mp3 sounds/b.mp3\n"
      "expect not-played sounds/a.mp3 sounds/b.mp3\n"
      "expect not-opened\n"
      "expect not-opened market://x\n"
      "app background\n"
      "app foreground\n"
      "tap 960 640\n"
      "network delay 12.5\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors.front().message;
  using K = PlayCommandKind;
  // In the order of the script lines above. The checks further down use the same positions as
  // indices, so a line added in the middle shifts every index after it.
  const std::vector<K> kinds = {K::Wait,
                                K::Tap,
                                K::Down,
                                K::Move,
                                K::Move,
                                K::Up,
                                K::Drag,
                                K::Drag,
                                K::Rub,
                                K::Hold,
                                K::KeyBack,
                                K::Bridge,
                                K::ExpectScene,
                                K::ExpectPlayed,
                                K::ExpectNotPlayed,
                                K::ExpectSent,
                                K::ExpectSetting,
                                K::ExpectVisible,
                                K::ExpectHidden,
                                K::ExpectOpened,
                                K::Shot,
                                K::Restart,
                                K::ExpectSent,
                                K::ExpectNotSent,
                                K::ExpectGone,
                                K::ExpectScaleY,
                                K::ExpectScaleY,
                                K::ExpectColour,
                                K::ExpectColour,
                                K::PhoneClose,
                                K::ExpectPlayed,
                                K::ExpectNotPlayed,
                                K::ExpectNotOpened,
                                K::ExpectNotOpened,
                                K::AppBackground,
                                K::AppForeground,
                                K::Tap,
                                K::NetworkDelay};
  // Fatal if the counts differ, because the loop and the checks that follow index into `commands`
  // without looking at its size.
  ASSERT_EQ(script.commands.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;

  // Shorthand for the checks below, which cover each argument form once: points and node paths,
  // default and given step counts, rest-of-line text and lists of names.
  const auto& c = script.commands;
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[1].targets.front().point, Vec2(10, 20));
  EXPECT_EQ(c[2].targets.front().path, "@a/b");
  EXPECT_EQ(c[3].count, 1) << "a move is one step unless told";
  EXPECT_EQ(c[4].count, 4);
  EXPECT_EQ(c[6].count, 10) << "a drag is ten steps unless told";
  EXPECT_EQ(c[7].targets.at(1).path, "@a");
  EXPECT_EQ(c[7].count, 3);
  EXPECT_EQ(c[8].count, 20);
  EXPECT_EQ(c[9].seconds, 2);
  // A bridge message is the rest of its line taken literally, with quotes and blanks kept. The
  // same holds for the value of a setting, where the double blank survives.
  EXPECT_EQ(c[11].text, "{\"calling_method_name\": \"x y\"}");
  EXPECT_EQ(c[16].text, "name");
  EXPECT_EQ(c[16].value, "some text  here");
  EXPECT_EQ(c[19].text, "market://details?id=x");
  EXPECT_EQ(c[20].text, "first.png");
  // Expectations that accept several sounds or messages fill `names`, even for a single one;
  // `not-sent` takes exactly one and uses `text`.
  EXPECT_EQ(c[13].names, std::vector<std::string>{"sounds/a.mp3"});
  EXPECT_EQ(c[15].names, std::vector<std::string>{"hideAd"});
  EXPECT_EQ(c[22].names, (std::vector<std::string>{"loadAdMobInterstitial", "showAd"}));
  EXPECT_EQ(c[23].text, "showAd");
  EXPECT_EQ(c[24].targets.front().path, "@adLoading");
  EXPECT_TRUE(c[25].targets.empty()) << "the screen is the main layer, not a node path";
  EXPECT_EQ(c[25].text, "screen");
  EXPECT_EQ(c[25].scale, 0.9);
  EXPECT_EQ(c[26].targets.front().path, "@a/b");
  EXPECT_EQ(c[26].scale, -1);
  EXPECT_EQ(c[27].targets.front().point, Vec2(10, 20));
  // Hex digits may be in either case: "00ff7F" reads as 0x00FF7F.
  EXPECT_EQ(c[27].colour, 0x00FF7Fu);
  EXPECT_EQ(c[28].targets.front().path, "@a");
  const std::vector<std::string> twoSounds = {"sounds/a.mp3", "sounds/b.mp3"};
  EXPECT_EQ(c[30].names, twoSounds);
  EXPECT_EQ(c[31].names, twoSounds);
  EXPECT_EQ(c[32].text, "") << "no URL: nothing at all";
  EXPECT_EQ(c[33].text, "market://x");
  EXPECT_EQ(c[36].targets.front().point, Vec2(960, 640)) << "the corner is still on the screen";
  EXPECT_EQ(c[37].seconds, 12.5);
}

// Scripts an `include` can name, as a host would read them beside the including script.
std::optional<std::string> includable(const std::string& name) {
  if (name == "parts.play") {
    return "wait 1\n"
           "# first part: begin\n"
           "tap 1 2\n"
           "# first part: end\n"
           "# second: begin\n"
           "\n"
           "wait 3\n"
           "# second: end\n";
  }
  if (name == "broken.play") return "# part: begin\nwait 1\ndance\n# part: end\n";
  if (name == "nested.play") return "include parts.play\n";
  if (name == "unended.play") return "# part: begin\nwait 1\n";
  // No value stands for a file that cannot be read; the parser turns it into an error on the
  // including line.
  return std::nullopt;
}

TEST(PlayScriptParser, IncludePlaysAnotherScriptOrOneOfItsSectionsInPlace) {
  // Takes the sections out of their order in the file and then the whole file, where the begin and
  // end lines are plain comments. That gives 1 + 1 + 1 + 3 = 6 commands.
  const PlayScript script = parsePlayScript(
      "wait 9\ninclude parts.play second\ninclude parts.play first part\n"
      "include parts.play\n",
      includable);
  ASSERT_TRUE(script.errors.empty()) << script.errors.front().message;
  // Each command keeps the line number of the file it was written in. `source` names that file and
  // is empty for the main script, so failures can point to the right place.
  const struct {
    PlayCommandKind kind;
    int line;
    std::string source;
  } expected[] = {
      {PlayCommandKind::Wait, 1, ""},          {PlayCommandKind::Wait, 7, "parts.play"},
      {PlayCommandKind::Tap, 3, "parts.play"}, {PlayCommandKind::Wait, 1, "parts.play"},
      {PlayCommandKind::Tap, 3, "parts.play"}, {PlayCommandKind::Wait, 7, "parts.play"}};
  ASSERT_EQ(script.commands.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(script.commands[i].kind, expected[i].kind) << i;
    EXPECT_EQ(script.commands[i].line, expected[i].line) << i << ": its own file's line";
    EXPECT_EQ(script.commands[i].source, expected[i].source) << i;
  }
  // Tells the wait of "second" from the file's other wait, which lasts 1 second.
  EXPECT_EQ(script.commands[1].seconds, 3);
}

TEST(PlayScriptParser, BadIncludesFailTheIncludingLine) {
  // The name must be a plain one with something before ".play", so a path through "..", another
  // ending and a bare ".play" are refused before the reader is asked. Trouble inside an included
  // file carries that file's name in the message.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"include", "include a plain file name ending in .play"},
      {"include ../parts.play", "include a plain file name ending in .play"},
      {"include parts.txt", "include a plain file name ending in .play"},
      {"include .play", "include a plain file name ending in .play"},
      {"include missing.play", "cannot read missing.play"},
      {"include parts.play third", "parts.play: no \"# third: begin\" line"},
      {"include unended.play part", "unended.play: no \"# part: end\" line"},
      {"include broken.play part", "broken.play line 3: unknown command \"dance\""},
      {"include nested.play", "nested.play line 1: an included script cannot include another"},
  };
  for (const auto& c : cases) {
    const PlayScript script = parsePlayScript(std::string("wait 1\n") + c.line + "\n", includable);
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_EQ(script.errors[0].line, 2) << c.line;
    EXPECT_EQ(script.errors[0].message, c.message) << c.line;
  }
  // The second argument may be left out. Then an include cannot be resolved at all, whatever file
  // it names.
  const PlayScript unreadable = parsePlayScript("include parts.play\n");
  ASSERT_EQ(unreadable.errors.size(), 1u);
  EXPECT_EQ(unreadable.errors[0].message, "no script can be included here")
      << "without a reader (a built-in script)";
}

TEST(PlayScriptParser, ReportsEveryBadLineWithItsNumber) {
  // A message quotes the words that did not fit, or ends after what was expected if the line stops
  // too early. Numbers must fill their whole word and be finite: "1s" and "nan" are refused
  // although a lenient parser would take them.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"dance", "unknown command \"dance\""},
      {"expcet scene MainMenu", "unknown command \"expcet\" (did you mean expect?)"},
      {"expect color 1 2 ffffff", "unknown expectation \"color\" (did you mean colour?)"},
      {"wait", "expected seconds from 0 to 3600"},
      {"wait -1", "expected seconds from 0 to 3600, not \"-1\""},
      {"wait 4000", "expected seconds from 0 to 3600, not \"4000\""},
      {"wait 1s", "expected seconds from 0 to 3600, not \"1s\""},
      {"wait nan", "expected seconds from 0 to 3600, not \"nan\""},
      {"tap 10", "expected a target (X Y or @name/child), not \"10\""},
      {"tap x y", "expected a target (X Y or @name/child), not \"x y\""},
      {"tap @", "bad node path \"@\""},
      {"tap @a//b", "bad node path \"@a//b\""},
      {"tap @a/", "bad node path \"@a/\""},
      {"tap 1 2 3", "unexpected \"3\""},
      {"move @a 0", "expected a count from 1 to 10000, not \"0\""},
      {"rub @a @b", "expected a count from 1 to 10000"},
      {"up now", "unexpected \"now\""},
      {"key home", "expected \"back\", not \"home\""},
      {"bridge", "expected a message text"},
      {"expect", "expect what?"},
      {"expect weather sunny", "unknown expectation \"weather\""},
      {"expect visible 10 20", "expected a node path (@name/child), not \"10\""},
      {"expect setting key", "expected a value"},
      {"shot ../escape.png", "a shot is a plain file name ending in .png"},
      {"shot /tmp/x.png", "a shot is a plain file name ending in .png"},
      {"shot picture.jpg", "a shot is a plain file name ending in .png"},
      {"expect sent", "expected a method name"},
      {"expect not-sent a b", "unexpected \"b\""},
      {"expect gone 1 2", "expected a node path (@name/child), not \"1\""},
      {"expect scale-y screen", "expected a scale from -1000 to 1000"},
      {"expect scale-y screen 1e9", "expected a scale from -1000 to 1000, not \"1e9\""},
      {"expect scale-y screen nan", "expected a scale from -1000 to 1000, not \"nan\""},
      {"expect scale-y 10 20 1", "expected a node path (@name/child), not \"10\""},
      {"expect scale-y screens 1", "expected a node path (@name/child), not \"screens\""},
      {"expect colour 1 2", "expected a colour RRGGBB"},
      {"expect colour 1 2 12345", "expected a colour RRGGBB, not \"12345\""},
      {"expect colour 1 2 1234567", "expected a colour RRGGBB, not \"1234567\""},
      {"expect colour 1 2 12G456", "expected a colour RRGGBB, not \"12G456\""},
      {"expect colour 1 2 -12345", "expected a colour RRGGBB, not \"-12345\""},
      {"expect colour 1", "expected a target (X Y or @name/child), not \"1\""},
      {"expect over @a", "expected a node path (@name/child)"},
      {"expect over @a 1 2", "expected a node path (@name/child), not \"1\""},
      {"expect over 1", "expected a target (X Y or @name/child), not \"1\""},
      {"phone", "expected \"close\""},
      {"phone open", "expected \"close\", not \"open\""},
      {"expect played", "expected a sound path"},
      {"expect not-played", "expected a sound path"},
      {"expect not-opened a b", "unexpected \"b\""},
      {"app", "expected \"background\" or \"foreground\""},
      {"app sleep", "expected \"background\" or \"foreground\", not \"sleep\""},
      {"network", "expected \"delay\""},
      {"network delay", "expected seconds from 0 to 3600"},
      {"network delay -2", "expected seconds from 0 to 3600, not \"-2\""},
      {"tap 1075 320", "a finger can only touch the 960 x 640 design area"},
      {"down 10 -1", "a finger can only touch the 960 x 640 design area"},
      {"drag @a 10 641", "a finger can only touch the 960 x 640 design area"},
      {"hold -5 5 1", "a finger can only touch the 960 x 640 design area"},
  };
  for (const auto& c : cases) {
    // The valid first line shows that the number is counted and not fixed at 1. Exactly one error
    // per bad line also means that a mistake is not reported twice, such as once for the command
    // and again for its arguments.
    const PlayScript script = parsePlayScript(std::string("wait 1\n") + c.line + "\n");
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_EQ(script.errors[0].line, 2) << c.line;
    EXPECT_EQ(script.errors[0].message, c.message) << c.line;
  }
}

// Runner ------------------------------------------------------------------------------------

class PlayScriptTest : public HeadlessTest {
 protected:
  // `heard` is a global shared by all tests, so it is emptied before the host starts. The base
  // class prepares its part first, since startHost() builds on it.
  void SetUp() override {
    HeadlessTest::SetUp();
    probe::heard.clear();
    startHost(SceneApplication::factory(probe::firstScene));
  }

  // Runs the script; returns the printed output.
  std::string play(const std::string& text) {
    // Each call makes a new runner, so the marks for sounds, links and messages start again at the
    // beginning, while the game itself carries on from the previous call. No include reader is
    // given, so these scripts cannot include others.
    std::ostringstream out;
    passed_ = PlayScriptRunner(host(), dataDir() + "/shots", out).run(parsePlayScript(text));
    return out.str();
  }

  // Result of the latest play() call, for tests that check it apart from the printed text.
  bool passed_ = false;
};

TEST_F(PlayScriptTest, InputCommandsTakeTheirDocumentedFrames) {
  // Press and release take a frame each, and each move step one more. A drag is 1 + 10 + 1 = 12
  // frames; a rub first moves there in ten steps, so 7 rubbing steps make 1 + 10 + 7 + 1 = 19. At
  // 30 frames a second, holding for 1 second is 1 + 30 + 1 = 32, and waiting 0.5 seconds puts the
  // next press in frame 16.
  const struct {
    const char* script;
    std::vector<std::string> heard;
    uint64_t frames;
  } cases[] = {
      {"tap 10 20", {"down 10,20 @1", "up 10,20 @2"}, 2},
      {"tap @button", {"down 200,200 @1", "up 200,200 @2"}, 2},
      {"tap @button/label", {"down 162,162 @1", "up 162,162 @2"}, 2},
      {"down 0 0\nmove 10 0 5\nup", {"down 0,0 @1", "move 5", "up 10,0 @7"}, 7},
      {"drag 0 0 100 0", {"down 0,0 @1", "move 10", "up 100,0 @12"}, 12},
      {"drag 0 0 @button 3", {"down 0,0 @1", "move 3", "up 200,200 @5"}, 5},
      {"rub 0 0 @button 7", {"down 0,0 @1", "move 17", "up 206,200 @19"}, 19},
      {"hold 5 5 1", {"down 5,5 @1", "up 5,5 @32"}, 32},
      {"wait 0.5\ntap 1 1", {"down 1,1 @16", "up 1,1 @17"}, 17},
      {"key back", {}, 1},
  };
  for (const auto& c : cases) {
    // A restart sets the frame count back to 0, which lets each case state its frames from 1. The
    // list of heard events is global and is not reset by it, hence the clear after it.
    ASSERT_TRUE(host().restart());
    probe::heard.clear();
    EXPECT_EQ(play(c.script), "PASS\n") << c.script;
    EXPECT_EQ(probe::heard, c.heard) << c.script;
    EXPECT_EQ(Director::instance().getTotalFrames(), c.frames) << c.script;
  }
}

TEST_F(PlayScriptTest, AFailingRunPrintsEachFailureWithItsLineAndGoesOn) {
  const std::string out = play(
      "tap @button\n"
      "expect setting taps 2\n"
      "expect setting nothing 1\n"
      "expect scene SecondLayer\n"
      "tap @missing\n"
      "up\n"
      "down 1 1\n"
      "down 1 1\n"
      "expect visible @hidden\n"
      "expect hidden @button/label\n"
      "expect visible @nowhere\n"
      "bridge {}\n"
      "expect sent hideAd\n"
      "expect played sounds/bg.mp3\n"
      "expect opened https://example.org/\n"
      "expect setting taps 1\n");
  // The verdict is returned by the runner as well as printed, and the two must agree.
  EXPECT_FALSE(passed_);
  EXPECT_EQ(out,
            "FAIL line 2: expected taps 2, stored taps int 1\n"
            "FAIL line 3: setting nothing is not set\n"
            "FAIL line 4: expected scene SecondLayer, running FirstLayer\n"
            "FAIL line 5: no node @missing\n"
            "FAIL line 6: the finger is not down\n"
            "FAIL line 8: the finger is already down\n"
            "FAIL line 9: @hidden is hidden\n"
            "FAIL line 10: @button/label is visible\n"
            "FAIL line 11: no node @nowhere\n"
            "FAIL line 13: no message hideAd was sent\n"
            "FAIL line 14: sounds/bg.mp3 was not played\n"
            "FAIL line 15: https://example.org/ was not opened\n"
            "FAIL\n");
}

// A passing expectation prints nothing, so a run without failures leaves just the verdict line.
TEST_F(PlayScriptTest, PassingExpectations) {
  EXPECT_EQ(play("expect scene FirstLayer\n"
                 "expect visible @button/label\n"
                 "expect hidden @hidden\n"
                 "tap @button\n"
                 "tap @button\n"
                 "expect setting taps 2\n"
                 "expect not-played sounds/bg.mp3\n"),
            "PASS\n");
  EXPECT_TRUE(passed_);
}

// The wanted text is read according to the type of the stored value: a bool needs "true", not 1,
// and an int needs a whole number, so -3.0 does not match -3. A string must match in full, blanks
// included.
TEST_F(PlayScriptTest, SettingValuesAreComparedByTheirType) {
  SettingsStore& settings = SettingsStore::shared();
  settings.setBool("b", true);
  settings.setInt("i", -3);
  settings.setFloat("f", 0.25f);
  settings.setString("s", "two words");
  EXPECT_EQ(play("expect setting b true\nexpect setting i -3\nexpect setting f 0.25\n"
                 "expect setting s two words\n"),
            "PASS\n");
  // The failure text gives the stored type along with the value, which explains a mismatch such as
  // 1 against a bool that is true.
  EXPECT_EQ(play("expect setting b 1\nexpect setting i -3.0\nexpect setting f x\n"
                 "expect setting s two\n"),
            "FAIL line 1: expected b 1, stored b bool true\n"
            "FAIL line 2: expected i -3.0, stored i int -3\n"
            "FAIL line 3: expected f x, stored f float 0.25\n"
            "FAIL line 4: expected s two, stored s string two words\n"
            "FAIL\n");
}

TEST_F(PlayScriptTest, SceneExpectationWaitsForTheTransitionToEnd) {
  // The key takes one frame. The expectation itself then runs the remaining 29 until the
  // transition is over, so the script needs no wait line between the two.
  EXPECT_EQ(play("key back\nexpect scene SecondLayer\n"), "PASS\n");
  EXPECT_FALSE(Director::instance().isInTransition());
  // The one-second fade starts in the key's frame and ends in the 30th.
  EXPECT_EQ(Director::instance().getTotalFrames(), 30u);
}

TEST_F(PlayScriptTest, NoSceneIsRunningOnceTheGameHasEnded) {
  Director::instance().end();
  EXPECT_EQ(play("expect scene FirstLayer\nrestart\nexpect scene FirstLayer\n"),
            "FAIL line 1: the game has ended\nFAIL\n");
}

TEST_F(PlayScriptTest, StrictModeMissesFailTheLineThatCausedThem) {
  EXPECT_EQ(play("wait 1\ntap @broken\nwait 1\n"),
            "FAIL line 2: missing picture: no-such-picture.png\nFAIL\n");
  // Misses are recorded globally, outside the fixture, so this test removes the one it caused on
  // purpose.
  StrictMode::clearMisses();
}

TEST_F(PlayScriptTest, APictureThatCannotBeDecodedFailsWithTheReason) {
  // Reported before the run begins, so there is no line to blame and the failure is printed as "at
  // start". The reason given here has to reach the output unchanged.
  StrictMode::reportUndecodable(MissKind::Picture, "cut.png", "the file ends early");
  EXPECT_EQ(play("wait 1\n"),
            "FAIL at start: cannot decode picture: cut.png: the file ends early\nFAIL\n");
  StrictMode::clearMisses();
}

TEST_F(PlayScriptTest, ParseErrorsFailBeforeAnythingRuns) {
  EXPECT_EQ(play("tap @button\ntap\nwiat 1\n"),
            "FAIL line 2: expected a target (X Y or @name/child)\n"
            "FAIL line 3: unknown command \"wiat\" (did you mean wait?)\n"
            "FAIL\n");
  EXPECT_EQ(Director::instance().getTotalFrames(), 0u);
}

TEST_F(PlayScriptTest, RestartRelaunchesOnTheSameDataDirectory) {
  // The count of 1 survives the restart because the settings are kept in the data directory, so
  // the second tap makes it 2. The scene, by contrast, is built anew.
  EXPECT_EQ(play("tap @button\nrestart\nexpect setting taps 1\nexpect scene FirstLayer\n"
                 "tap @button\nexpect setting taps 2\n"),
            "PASS\n");
  EXPECT_EQ(Director::instance().getTotalFrames(), 2u) << "the relaunched game counts afresh";
}

TEST_F(PlayScriptTest, SoundsAndLinksAreJudgedSinceThePreviousExpectation) {
  EXPECT_EQ(play("expect not-played sounds/selection.mp3\n"
                 "tap @button\n"
                 "expect not-played sounds/bg.mp3\n"
                 "expect played sounds/selection.mp3\n"
                 "expect opened https://example.org/probe\n"
                 "expect played sounds/selection.mp3\n"
                 "expect opened https://example.org/probe\n"),
            "FAIL line 6: sounds/selection.mp3 was not played\n"
            "FAIL line 7: https://example.org/probe was not opened\n"
            "FAIL\n");
}

// Each run starts with its mark at the first sound.
TEST_F(PlayScriptTest, SeveralSoundsOfOneStepAreFoundInTheirOrder) {
  // The sounds are played before the run, straight on the audio engine, so their order is fixed:
  // camera, then bg.
  AudioEngine& audio = AudioEngine::shared();
  audio.playEffect("sounds/camera.mp3", false, 1, 0, 1);
  audio.playEffect("sounds/bg.mp3", false, 1, 0, 1);
  // The first line finds both sounds and moves the mark behind bg, so nothing is left for the
  // second line to object to.
  EXPECT_EQ(play("expect played sounds/camera.mp3 sounds/bg.mp3\n"
                 "expect not-played sounds/camera.mp3 sounds/bg.mp3\n"),
            "PASS\n");
  EXPECT_EQ(play("expect not-played sounds/selection.mp3 sounds/camera.mp3\n"
                 "expect played sounds/bg.mp3 sounds/camera.mp3\n"
                 "expect played sounds/bg.mp3\n"),
            "FAIL line 1: sounds/camera.mp3 was played\n"
            "FAIL line 2: sounds/camera.mp3 was not played after sounds/bg.mp3\n"
            "FAIL line 3: sounds/bg.mp3 was not played\n"
            "FAIL\n");
}

TEST_F(PlayScriptTest, NotOpenedReadsTheOpenedMarkWithoutMovingIt) {
  EXPECT_EQ(play("expect not-opened\n"
                 "tap @button\n"
                 "expect not-opened https://example.org/other\n"
                 "expect not-opened https://example.org/probe\n"
                 "expect not-opened\n"
                 "expect opened https://example.org/probe\n"
                 "expect not-opened\n"),
            "FAIL line 4: https://example.org/probe was opened\n"
            "FAIL line 5: https://example.org/probe was opened\n"
            "FAIL\n");
}

// A wait in the background is accepted but runs no frames, whereas touches and the back key fail.
// Going to the background twice, or coming back twice, fails too, so a script cannot lose track of
// the state it is in.
TEST_F(PlayScriptTest, InTheBackgroundNoFramesRunAndNoInputIsTaken) {
  EXPECT_EQ(play("app background\n"
                 "wait 1\n"
                 "tap @button\n"
                 "key back\n"
                 "app background\n"
                 "app foreground\n"
                 "app foreground\n"
                 "tap @button\n"
                 "expect setting taps 1\n"),
            "FAIL line 3: the app is in the background (app foreground brings it back)\n"
            "FAIL line 4: the app is in the background (app foreground brings it back)\n"
            "FAIL line 5: the app is already in the background\n"
            "FAIL line 7: the app is not in the background\n"
            "FAIL\n");
  EXPECT_EQ(Director::instance().getTotalFrames(), 2u) << "only the last tap's frames ran";
}

TEST_F(PlayScriptTest, ANodeOutsideTheDesignAreaCannotBeTouched) {
  // The parser can check written coordinates but not where a node will be, so the runner checks a
  // node's position when the command is played. 1075 lies beyond the design width of 960.
  host().findNode("@button")->setPosition(1075, 200);
  EXPECT_EQ(play("tap @button\ndrag 10 10 @button\nexpect colour 10 10 000000\n"),
            "FAIL line 1: @button is at (1075, 200), outside the 960 x 640 design area: no "
            "finger can touch it\n"
            "FAIL line 2: @button is at (1075, 200), outside the 960 x 640 design area: no "
            "finger can touch it\n"
            "FAIL\n");
  // The drag starts at a point that can be touched, yet nothing is heard: both ends are checked
  // before the finger goes down. The colour expectation is no touch and passes.
  EXPECT_TRUE(probe::heard.empty());
}

// While the interstitial is shown it takes the touches, so the tap and the drag on the button
// leave "taps" alone. The tap on the close box closes it without reaching the game either.
TEST_F(PlayScriptTest, TouchesGoToTheShownInterstitialNotToTheGame) {
  SendMessageWithParams("loadAdMobInterstitial", nullptr);
  ASSERT_TRUE(host().phone().isInterstitialShown());
  // The close box, from window pixels (origin top left) to design points.
  const SDL_Rect box = SimulatedPhone::closeBox(960, 640);
  const std::string closeBox =
      std::to_string(box.x + box.w / 2) + " " + std::to_string(640 - (box.y + box.h / 2));
  EXPECT_EQ(play("tap @button\n"
                 "drag @button 480 320\n"
                 "tap " +
                 closeBox +
                 "\n"
                 "tap @button\n"
                 "expect setting taps 1\n"),
            "PASS\n");
  EXPECT_FALSE(host().phone().isInterstitialShown());
  // Frame 17 follows from the commands before it: a tap of 2 frames, a drag of 12 and the closing
  // tap of 2 make 16. Frames go on running while the interstitial is shown.
  EXPECT_EQ(probe::heard, (std::vector<std::string>{"down 200,200 @17", "up 200,200 @18"}))
      << "only the tap after the close reached the game";
}

TEST_F(PlayScriptTest, BridgeMessagesReachTheGameAndItsAnswersAreSeen) {
  // A bridge callback runs on a later action update and not inside the call, yet no wait line is
  // needed before the first expectation. One answer satisfies one expectation: the second finds
  // nothing after the mark.
  EXPECT_EQ(play("bridge {\"calling_method_name\":\"ping\"}\n"
                 "expect sent pong\n"
                 "expect sent pong\n"),
            "FAIL line 3: no message pong was sent\n"
            "FAIL\n");
}

// Messages follow the same rule as sounds: `sent` moves the mark behind what it found, `not-sent`
// only looks.
TEST_F(PlayScriptTest, SentMessagesAreFoundInTheirOrderAndNotSentOnesDoNotMoveTheMark) {
  SendMessageWithParams("hideAd", nullptr);
  SendMessageWithParams("requestAdMobInterstitial", nullptr);
  EXPECT_EQ(play("expect not-sent showAd\n"
                 "expect sent hideAd requestAdMobInterstitial\n"),
            "PASS\n");
  EXPECT_EQ(play("expect not-sent showAd\n"
                 "expect not-sent hideAd\n"
                 "expect sent requestAdMobInterstitial hideAd\n"
                 "expect sent hideAd\n"
                 "bridge {\"calling_method_name\":\"ping\"}\n"
                 "expect not-sent hideAd\n"
                 "expect sent pong\n"),
            "FAIL line 2: message hideAd was sent\n"
            "FAIL line 3: no message hideAd was sent after requestAdMobInterstitial\n"
            "FAIL line 4: no message hideAd was sent\n"
            "FAIL\n");
}

TEST_F(PlayScriptTest, ScaleExpectationsReadTheNodeOrTheScreensMainLayer) {
  // The same lookup the word "screen" stands for in a script: the main layer of the running scene.
  Layer* screen = mainLayer(Director::instance().getRunningScene());
  ASSERT_NE(screen, nullptr);
  screen->setScaleY(0.9f);
  host().findNode("@button")->setScale(2.0f, 0.5f);
  // Scales are compared with a small tolerance: 0.9004 passes for 0.9, which also covers the
  // rounding of 0.9f. The label still reads 1, so it is the node's own scale that counts and not
  // the one inherited from the button.
  EXPECT_EQ(play("expect scale-y screen 0.9\nexpect scale-y screen 0.9004\n"
                 "expect scale-y @button 0.5\nexpect scale-y @button/label 1\n"),
            "PASS\n");
  // The button is scaled 2 across and 0.5 up, so expecting 2 fails: the horizontal scale is not
  // what is read.
  EXPECT_EQ(play("expect scale-y screen 1\nexpect scale-y @button 2\n"
                 "expect scale-y @nowhere 1\n"),
            "FAIL line 1: expected screen scaled 1.000000 vertically, scaled 0.900000\n"
            "FAIL line 2: expected @button scaled 2.000000 vertically, scaled 0.500000\n"
            "FAIL line 3: no node @nowhere\n"
            "FAIL\n");
  EXPECT_EQ(Director::instance().getTotalFrames(), 0u) << "they take no frames";
}

TEST_F(PlayScriptTest, ColourExpectationsDrawAFrameAndReadThePixelUnderTheTarget) {
  // Colours are compared channel by channel with some leeway: 07 is accepted for a seen 00, while
  // 09 in the red channel alone is refused in the second run. Each check draws its own frame, so
  // it sees the state of that moment.
  EXPECT_EQ(play("expect colour 900 600 000000\nexpect colour 900 600 070707\n"), "PASS\n");
  EXPECT_EQ(Director::instance().getTotalFrames(), 2u) << "one frame each";
  // A colour may be asked for at any point the parser accepts, since no finger is involved. A
  // point outside the picture, such as x = 2000, is therefore caught by the runner.
  EXPECT_EQ(play("expect colour 900 600 FFFFFF\nexpect colour 900 600 090000\n"
                 "expect colour 2000 10 000000\nexpect colour @nowhere 000000\n"),
            "FAIL line 1: expected colour FFFFFF, seen 000000\n"
            "FAIL line 2: expected colour 090000, seen 000000\n"
            "FAIL line 3: the point is outside the frame\n"
            "FAIL line 4: no node @nowhere\n"
            "FAIL\n");
}

TEST_F(PlayScriptTest, OverHoldsWhenTheTargetLiesInTheNodesBoxOnScreen) {
  // The button's box is 60 x 60 about (200, 200); its label child sits at its lower-left corner.
  EXPECT_EQ(play("expect over 200 200 @button\nexpect over 171 229 @button\n"
                 "expect over @button/label @button\n"),
            "PASS\n");
  // A node given as the target is reduced to its point: the button fails as (200, 200), far from
  // the broken button at x = 700. A missing node is reported whether it is the target or the box.
  EXPECT_EQ(play("expect over 300 200 @button\nexpect over @button @broken\n"
                 "expect over @nowhere @button\nexpect over 1 1 @nowhere\n"),
            "FAIL line 1: (300, 200) is not over @button\n"
            "FAIL line 2: (200, 200) is not over @broken\n"
            "FAIL line 3: no node @nowhere\n"
            "FAIL line 4: no node @nowhere\n"
            "FAIL\n");
}

// Uses the runner directly because play() passes no include reader. The main script's own lines
// are printed without a file name, and the two sources may appear in turn within one run.
TEST_F(PlayScriptTest, AFailureInAnIncludedScriptNamesItsFileAndLine) {
  std::ostringstream out;
  const PlayScript script = parsePlayScript(
      "include parts.play second\nexpect scene Nowhere\ninclude parts.play first part\n"
      "expect visible @hidden\n",
      [](const std::string&) -> std::optional<std::string> {
        return "# first part: begin\nexpect visible @hidden\n# first part: end\n"
               "# second: begin\nexpect gone @button\n# second: end\n";
      });
  EXPECT_FALSE(PlayScriptRunner(host(), dataDir() + "/shots", out).run(script));
  EXPECT_EQ(out.str(),
            "FAIL parts.play line 5: @button is still there\n"
            "FAIL line 2: expected scene Nowhere, running FirstLayer\n"
            "FAIL parts.play line 2: @hidden is hidden\n"
            "FAIL line 4: @hidden is hidden\n"
            "FAIL\n");
}

// A hidden node is still in the scene, so it does not count as gone; `expect hidden` is the
// expectation for that case.
TEST_F(PlayScriptTest, GoneHoldsOnlyForANodeThatIsNotThere) {
  EXPECT_EQ(play("expect gone @nowhere\nexpect gone @hidden\n"),
            "FAIL line 2: @hidden is still there\nFAIL\n");
}

TEST_F(PlayScriptTest, PhoneCloseClosesTheShownInterstitialAsThePlayerWould) {
  // The probe's "ping" entry gives way to one for onCloseReturn, the message the phone sends when
  // an interstitial closes. It still answers with "pong", so the script can see that the game
  // heard of the closing.
  NDKHelper::RemoveSelectorsInGroup("Probe");
  // The cast holds because firstScene() puts the button directly into its FirstLayer.
  auto* probeLayer = static_cast<probe::FirstLayer*>(host().findNode("@button")->getParent());
  NDKHelper::AddSelector("Probe", "onCloseReturn", &probe::FirstLayer::onPing, probeLayer);
  EXPECT_EQ(play("phone close\n"), "FAIL line 1: no interstitial is shown\nFAIL\n");
  SendMessageWithParams("loadAdMobInterstitial", nullptr);
  ASSERT_TRUE(host().phone().isInterstitialShown());
  // Taken after the first, failing script and after the interstitial is shown, so the difference
  // below is the cost of `phone close` alone.
  const uint64_t before = Director::instance().getTotalFrames();
  EXPECT_EQ(play("phone close\nexpect sent pong\n"), "PASS\n");
  EXPECT_FALSE(host().phone().isInterstitialShown());
  EXPECT_EQ(Director::instance().getTotalFrames(), before + 1) << "the game hears it in one frame";
}

TEST_F(PlayScriptTest, ShotWritesTheFrameAsAPictureAndTheRunSaysWhere) {
  // The number of screenshots and their folder are printed before the verdict, which stays the
  // last line.
  EXPECT_EQ(play("wait 1\nshot first.png\n"),
            "1 screenshot written to " + dataDir() + "/shots\nPASS\n");
  std::ifstream picture(dataDir() + "/shots/first.png", std::ios::binary);
  char signature[8] = {};
  // The first eight bytes of a PNG file are its fixed signature. The explicit length in the
  // comparison is needed because the buffer has no terminating zero.
  picture.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, sizeof signature), "\x89PNG\r\n\x1a\n");
  // One second is 30 frames, and the shot draws frame 31.
  EXPECT_EQ(Director::instance().getTotalFrames(), 31u) << "a shot draws one more frame";
}

// Whole runs -------------------------------------------------------------------------------

class HeadlessRunTest : public HeadlessTest {
 protected:
  // Runs the demonstration by default; the game's own runs say so.
  int run(std::optional<std::string> script, std::string& out, bool game = false,
          std::string frameTimes = {}) {
    // Filled by position, so the values must stay in the order in which HeadlessRunOptions
    // declares its members. The built-in script and the application are chosen together by `game`,
    // and that script is played when no script file is given.
    HeadlessRunOptions options{std::move(script),
                               game ? defaultPlayScript() : demoPlayScript(),
                               dataDir() + "/shots",
                               dataDir() + "/run",
                               assetsDir(),
                               1,
                               game ? createDefaultApplication : createDemoApplication};
    options.frameTimesPath = std::move(frameTimes);
    ::testing::internal::CaptureStdout();
    // The host prints to standard output, which is captured around this call so the tests can
    // compare the text exactly.
    const int status = runHeadless(options);
    out = ::testing::internal::GetCapturedStdout();
    return status;
  }
  // Each call overwrites the same file, so a path from an earlier call then holds the newer
  // script. The stream is a temporary and closes at the end of its statement, before the path is
  // returned.
  std::string scriptFile(const std::string& text) {
    const std::string path = dataDir() + "/test.play";
    std::ofstream(path) << text;
    return path;
  }
};

// Status 0 means that all went well and 1 covers the rest, including a script that cannot be read.
// A folder may open like a file and fail only when it is read, so it is tried apart from a missing
// path.
TEST_F(HeadlessRunTest, ExitStatusTellsPassFromFail) {
  std::string out;
  EXPECT_EQ(run(scriptFile("expect scene DemoGardenLayer\n"), out), 0);
  EXPECT_EQ(out, "PASS\n");
  EXPECT_EQ(run(scriptFile("expect scene Elsewhere\n"), out), 1);
  EXPECT_EQ(out, "FAIL line 1: expected scene Elsewhere, running DemoGardenLayer\nFAIL\n");
  EXPECT_EQ(run(dataDir() + "/no-such.play", out), 1);
  EXPECT_EQ(out, "FAIL at start: cannot read " + dataDir() +
                     "/no-such.play: No such file or directory\nFAIL\n");
  EXPECT_EQ(run(dataDir(), out), 1) << "a folder given for the script";
  EXPECT_EQ(out, "FAIL at start: cannot read " + dataDir() + ": Is a directory\nFAIL\n");
}

TEST_F(HeadlessRunTest, FrameTimesNameEveryFramesSceneAndMarkTheSceneChanges) {
  std::string out;
  const std::string path = dataDir() + "/frames.tsv";
  // 30 frames, then 2 for the tap, then 60 make the 92 rows expected below.
  ASSERT_EQ(run(scriptFile("wait 1\ntap @next\nwait 2\n"), out, false, path), 0) << out;
  std::ifstream in(path);
  std::string line;
  // The header is read as a whole line first; the loop below would fail on it when trying to read
  // the word "frame" as a number.
  std::getline(in, line);
  EXPECT_EQ(line, "frame\tscene\tms\tcpu_ms\tchange");
  struct Row {
    uint64_t frame;
    std::string scene;
    double ms;
    double cpu;
    int change;
  };
  std::vector<Row> rows;
  // Fields are split at white space, which works because scene names are class names without
  // blanks. The loop ends at the first incomplete row, so a damaged file shows as too few rows.
  for (Row row; in >> row.frame >> row.scene >> row.ms >> row.cpu >> row.change;) {
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 92u) << "a second, a tap of two frames, two seconds";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // One row per frame, numbered from 1 without gaps. The times vary from machine to machine, so
    // they are merely checked for not being negative.
    EXPECT_EQ(rows[i].frame, i + 1);
    EXPECT_GE(rows[i].ms, 0);
    EXPECT_GE(rows[i].cpu, 0);
  }
  // The tap's second frame builds the picture screen and starts the fade: from there on the
  // frames count for the new screen, marked as a change until its entrance has finished.
  EXPECT_EQ(rows[30].scene, "DemoGardenLayer");
  // Index 30 is frame 31, the tap's press, which still belongs to the old screen; index 31 is its
  // release.
  EXPECT_EQ(rows[30].change, 0);
  EXPECT_EQ(rows[31].scene, "DemoPictureLayer");
  EXPECT_EQ(rows[31].change, 1);
  EXPECT_EQ(rows.back().scene, "DemoPictureLayer");
  EXPECT_EQ(rows.back().change, 0);

  // The script itself passes, but a frame-time file that cannot be written still makes the whole
  // run fail with status 1, and the reason is printed after the verdict.
  EXPECT_EQ(run(scriptFile("wait 0.1\n"), out, false, dataDir() + "/missing/frames.tsv"), 1);
  EXPECT_EQ(out,
            "PASS\nFAIL: cannot write the frame times to " + dataDir() + "/missing/frames.tsv\n");
}

TEST_F(HeadlessRunTest, TheBuiltInDemonstrationPassesInAboutAMinute) {
  std::string out;
  // With no script given, the run falls back to the built-in one, here that of the demonstration.
  EXPECT_EQ(run(std::nullopt, out), 0);
  EXPECT_EQ(out, "PASS\n");
  double waited = 0;
  // The script is parsed again just to add up its waits. Frames used by taps, drags or holds are
  // not counted, so the true length is somewhat more than this sum, and 55 seconds is a lower
  // bound for "about a minute".
  for (const PlayCommand& command : parsePlayScript(demoPlayScript()).commands) {
    if (command.kind == PlayCommandKind::Wait) waited += command.seconds;
  }
  EXPECT_GE(waited, 55.0);
}

TEST_F(HeadlessRunTest, TheGamesBuiltInScriptPassesInAboutAMinute) {
  std::string out;
  // The last argument switches both the application and the built-in script to the game's own.
  EXPECT_EQ(run(std::nullopt, out, true), 0) << out;
  EXPECT_EQ(out, "PASS\n");
  double waited = 0;
  for (const PlayCommand& command : parsePlayScript(defaultPlayScript()).commands) {
    if (command.kind == PlayCommandKind::Wait) waited += command.seconds;
  }
  EXPECT_GE(waited, 55.0);
}

TEST_F(HeadlessRunTest, TheDemoPlayScriptPasses) {
  // The environment variable, if set, names the source tree. Otherwise the tree is found from this
  // file's own path as compiled, two folders above tests/unit, which needs the sources to be still
  // in that place.
  const char* source = std::getenv("MB_SOURCE_DIR");
  const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..";
  std::string out;
  EXPECT_EQ(run((root / "tests/play/demo.play").string(), out), 0) << out;
}

}  // namespace
