// The native bridge: registry, dispatch as one-shot actions, the banner-height report, the JSON
// conversions both ways and the liveness of targets.
#include "promo/ndk_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jansson.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/release_pool.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "promo/recording_transport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What a listener saw; owned by the test so it outlives the listener.
struct Calls {
  // Counts calls of onMessage. Tests compare it before and after running frames, to tell a
  // callback that is merely queued from one that has run, and to catch a second call.
  int count = 0;
  // A counted reference, because the tests look into the value after runFrames() has returned,
  // when the frame that delivered it is over. Stays null if the message carried no parameters.
  engine::Ref<engine::Value> lastData;
};

// A bridge target that writes what it hears into a Calls outside itself. Some tests destroy the
// listener and then check that nothing was called, which a counter inside the listener could not
// show.
class Listener : public engine::Node {
 public:
  static Listener* create(Calls* calls) { return engine::makeAutoreleased<Listener>(calls); }
  explicit Listener(Calls* calls) : calls_(calls) {}

  // The signature AddSelector takes. The sender must be the node the callback was registered with.
  // `data` comes as a bare pointer, so the static_cast relies on the bridge passing an
  // engine::Value or null; both are stored as they come.
  void onMessage(engine::Node* sender, void* data) {
    EXPECT_EQ(sender, this);
    ++calls_->count;
    calls_->lastData = static_cast<engine::Value*>(data);
  }

 private:
  Calls* calls_;
};

// Reads a converted value as text. A null pointer or a value of another type gives the marker
// text, so a wrong conversion shows up as a readable mismatch instead of a crash.
std::string text(engine::Value* value) {
  auto* string = dynamic_cast<engine::String*>(value);
  return string ? string->text() : "<not a string>";
}

// Runs the bridge against a real director and scene, with a recording transport in place of the
// phone. The director, selector list, settings store and installed transport outlive a single
// test, so SetUp clears them before use.
class NdkHelperTest : public ::testing::Test {
 protected:
  // The view comes before the scene, and both before any message: callbacks are run by the
  // director's main loop, and the limit on banner heights is worked out from the 640-pixel-high
  // screen set here.
  void SetUp() override {
    engine::Director::instance().reset();
    auto view = std::make_unique<engine::View>("test");
    view->setDesignResolutionSize(960, 640);
    view->setFrameSize(960, 640);
    engine::Director::instance().setView(std::move(view));
    scene_ = engine::Scene::create();
    engine::Director::instance().runWithScene(scene_);
    NDKHelper::selectorList().clear();
    engine::SettingsStore::shared().clear();
    BridgeTransport::install(&phone_);
    logSink_ = engine::addLogSink([this](const std::string& line) { logs_.push_back(line); });
  }

  // The log sink captures this fixture and the transport points at its phone_ member, so both are
  // unhooked before the fixture is destroyed. The fixture's own reference to the scene is dropped
  // before the director is reset.
  void TearDown() override {
    engine::removeLogSink(logSink_);
    BridgeTransport::install(nullptr);
    NDKHelper::selectorList().clear();
    scene_.reset();
    engine::Director::instance().reset();
  }

  // Registers a new listener that also hangs in the scene. The returned pointer is not an owning
  // one: once a frame has run, the scene alone keeps the listener alive, and removing it from its
  // parent destroys it.
  Listener* addListener(Calls* calls, const char* group, const char* name) {
    Listener* listener = Listener::create(calls);
    scene_->addChild(listener);
    NDKHelper::AddSelector(group, name, &Listener::onMessage, listener);
    return listener;
  }

  // `bundleid` is JSON text and is pasted in without quoting, so a caller chooses the type as well
  // as the value: "\"50\"" with its quotes makes a string, while 75 makes a number.
  static std::string bannerReport(const std::string& bundleid) {
    return R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":)" +
           bundleid + "}}";
  }

  // Each turn of the main loop updates the actions, which is where queued callbacks run.
  void runFrames(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop();
  }

  engine::Ref<engine::Scene> scene_;
  RecordingTransport phone_;
  std::vector<std::string> logs_;
  int logSink_ = 0;
};

// Incoming ----------------------------------------------------------------------------------

TEST_F(NdkHelperTest, CallbackRunsOnTheNextActionUpdateWithNullDataWhenParamsAreAbsent) {
  Calls calls;
  addListener(&calls, "AdSelectors", "onCloseReturn");

  // Receiving a message just queues the callback as an action on its target, so the count is still
  // 0 here and rises in the frame run below.
  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"onCloseReturn"})");
  EXPECT_EQ(calls.count, 0) << "the callback must not run inside HandleMessage";

  runFrames();
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(calls.lastData.get(), nullptr);
  // Three more frames show that the action is finished after its first run and does not repeat.
  runFrames(3);
  EXPECT_EQ(calls.count, 1) << "one message, one call";
  EXPECT_THAT(phone_.names(), IsEmpty());
}

// Objects become dictionaries and arrays become arrays at each depth, while the scalars inside
// them become strings: the number 1 arrives as "1", true as "1" and 2.5 as "2.5".
TEST_F(NdkHelperTest, NestedParamsArriveAsDictionaryOfStrings) {
  Calls calls;
  addListener(&calls, "g", "nested");

  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"nested","calling_method_params":{"a":1,"b":[true,2.5]}})");
  runFrames();

  ASSERT_EQ(calls.count, 1);
  auto* dictionary = dynamic_cast<engine::Dictionary*>(calls.lastData.get());
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->count(), 2u);
  EXPECT_EQ(text(dictionary->get("a")), "1");
  auto* b = dynamic_cast<engine::Array*>(dictionary->get("b"));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->count(), 2u);
  EXPECT_EQ(text(b->at(0)), "1");
  EXPECT_EQ(text(b->at(1)), "2.5");
}

// Reals follow the default format of a C++ stream, six significant digits: 1234567.0 gives
// 1.23457e+06, 3.0 loses its fraction, and 0.00001 turns to exponent form while 0.0001 does not.
// Integers keep all their digits, as the largest 64-bit value shows.
TEST_F(NdkHelperTest, ScalarsBecomeStringsAsAStreamPrintsThem) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"-7", "-7"},
      {"9223372036854775807", "9223372036854775807"},
      {"2.5", "2.5"},
      {"3.0", "3"},
      {"0.1", "0.1"},
      {"1234567.0", "1.23457e+06"},
      {"1e20", "1e+20"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"true", "1"},
      {"false", "0"},
      {R"("Gr\u00fc\u00dfe")",
       "Gr\xc3\xbc\xc3\x9f"
       "e"},
  };
  for (const Case& c : cases) {
    // JSON_DECODE_ANY is needed because jansson otherwise accepts just an object or an array as
    // the root, and these cases are bare scalars.
    json_t* json = json_loads(c.json, JSON_DECODE_ANY, nullptr);
    ASSERT_NE(json, nullptr) << c.json;
    EXPECT_EQ(text(NDKHelper::GetObjectFromJson(json)), c.expected) << c.json;
    json_decref(json);
  }
}

TEST_F(NdkHelperTest, NullsAreLeftOutOfObjectsAndArrays) {
  json_t* json = json_loads(R"({"x":null,"y":[null,"k",null],"z":{}})", 0, nullptr);
  ASSERT_NE(json, nullptr);
  auto* dictionary = dynamic_cast<engine::Dictionary*>(NDKHelper::GetObjectFromJson(json));
  // The JSON tree is released before the result is looked at, so the converted values must hold
  // their own copies and not point into it.
  json_decref(json);

  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->get("x"), nullptr);
  // Of the three members, x is dropped for its null, while y and the empty object z stay. Inside y
  // the two nulls go and "k" moves up to index 0.
  EXPECT_EQ(dictionary->count(), 2u);
  auto* y = dynamic_cast<engine::Array*>(dictionary->get("y"));
  ASSERT_NE(y, nullptr);
  ASSERT_EQ(y->count(), 1u);
  EXPECT_EQ(text(y->at(0)), "k");
  EXPECT_NE(dynamic_cast<engine::Dictionary*>(dictionary->get("z")), nullptr);
  EXPECT_EQ(NDKHelper::GetObjectFromJson(nullptr), nullptr);
}

// Dispatch looks a message up by its name alone, so the different groups "one" and "two" do not
// tell the entries apart. The entry registered earlier gets the call and the search ends there.
TEST_F(NdkHelperTest, OnlyTheFirstEntryOfANameIsCalled) {
  Calls first, second;
  addListener(&first, "one", "same");
  addListener(&second, "two", "same");

  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"same"})");
  runFrames();

  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 0);
}

TEST_F(NdkHelperTest, UnknownNamesAndBadRootsDispatchNothing) {
  Calls calls;
  addListener(&calls, "g", "known");
  // In turn: a name nobody registered, a name that is not a string, no name at all, a root that is
  // not an object, and a name that differs in case. All five parse as JSON, so this is about
  // dispatch and not about parsing.
  for (const char* message :
       {R"({"calling_method_name":"unknown"})", R"({"calling_method_name":5})",
        R"({"calling_method_params":{}})", R"(["known"])", R"({"calling_method_name":"KNOWN"})"}) {
    NDKHelper::ReceiveMessageText(message);
  }
  runFrames();
  EXPECT_EQ(calls.count, 0);
}

TEST_F(NdkHelperTest, MalformedTextIsReportedOnStandardErrorAndDropped) {
  Calls calls;
  addListener(&calls, "g", "known");

  testing::internal::CaptureStderr();
  NDKHelper::ReceiveMessageText("{\"calling_method_name\":\"known\",\n  oops}");
  NDKHelper::ReceiveMessageText("");
  const std::string errors = testing::internal::GetCapturedStderr();
  runFrames();

  EXPECT_THAT(errors, HasSubstr("error: on line 2: "));
  EXPECT_THAT(errors, HasSubstr("error: on line 1: "));
  EXPECT_EQ(errors.back(), '\n');
  EXPECT_EQ(calls.count, 0);
  // Each refused text is also logged once, in the order received, besides the line on standard
  // error.
  ASSERT_EQ(logs_.size(), 2u);
  EXPECT_THAT(logs_[0], HasSubstr("BRIDGE: message refused: not JSON (line 2: "));
  EXPECT_THAT(logs_[1], HasSubstr("BRIDGE: message refused: not JSON (line 1: "));
}

TEST_F(NdkHelperTest, MessagesWithANulByteOrTooLongAreRefusedBeforeParsing) {
  using namespace std::string_literals;
  // This prefix is 55 bytes long, from which the offsets below follow: after it, "123" puts the
  // NUL byte at 55 + 3 = 58, and "1}" or "\"a" puts it at 55 + 2 = 57.
  const std::string known = R"({"calling_method_name":"known","calling_method_params":)";
  // Padding a valid message with blanks to an exact length.
  auto sized = [&](std::size_t length) {
    // Prefix and "1}" take 57 bytes, so `length` must be at least 57, or the unsigned subtraction
    // below wraps round. Blanks after the root value are valid JSON, so the padding changes
    // nothing but the size.
    std::string text = known + "1}";
    return text + std::string(length - text.size(), ' ');
  };
  struct Case {
    std::string text;
    const char* log;
  };
  // The texts with a NUL byte use the s suffix, which keeps the literal's full length; a plain C
  // string would end at that byte. The last size is 55 + 1 + 52428800 + 2 = 52428858 bytes.
  const Case cases[] = {
      {known + "123\0}"s, "BRIDGE: message refused: NUL byte at offset 58"},
      {known + "\"a\0b\"}"s, "BRIDGE: message refused: NUL byte at offset 57"},
      {known + "1}\0"s, "BRIDGE: message refused: NUL byte at offset 57"},
      {"\0"s + known + "1}", "BRIDGE: message refused: NUL byte at offset 0"},
      {sized(kMaxBridgeMessageBytes + 1), "BRIDGE: message of 65537 bytes refused (at most 65536)"},
      {known + "\"" + std::string(50u << 20, 'x') + "\"}",
       "BRIDGE: message of 52428858 bytes refused (at most 65536)"},
  };
  Calls calls;
  addListener(&calls, "g", "known");
  for (const Case& c : cases) {
    logs_.clear();
    NDKHelper::ReceiveMessageText(c.text);
    // Exactly one line per message: a refused text stops at this check and does not go on to
    // produce a JSON error as well.
    EXPECT_THAT(logs_, ElementsAre(c.log));
  }
  runFrames();
  EXPECT_EQ(calls.count, 0);

  // The limit is inclusive: 65536 bytes pass, where 65537 were refused above. This also shows that
  // the listener was reachable all along, so the count of 0 before it means something.
  NDKHelper::ReceiveMessageText(sized(kMaxBridgeMessageBytes));
  runFrames();
  EXPECT_EQ(calls.count, 1) << "a message of the longest length is accepted";
}

// Banner-height report ----------------------------------------------------------------------

TEST_F(NdkHelperTest, BannerReportStoresHeightHidesBannerAndRunsNoCallback) {
  Calls calls;
  addListener(&calls, "bannerSel", "returnFromBanner");

  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})");
  runFrames(2);

  // The bridge handles this name itself: the height goes to "adData", "scaleY" is switched on and
  // hideAd is sent back. The listener registered under the same name stays uncalled even after two
  // frames.
  auto& settings = engine::SettingsStore::shared();
  EXPECT_EQ(settings.getInt("adData", -1), 50);
  EXPECT_TRUE(settings.getBool("scaleY", false));
  EXPECT_EQ(calls.count, 0);
  ASSERT_EQ(phone_.messages().size(), 1u);
  EXPECT_EQ(phone_.messages()[0].text, R"({"calling_method_name":"hideAd"})");
  // A 640-pixel-high screen at scale 1: 1 - 50 / 640.
  EXPECT_THAT(logs_,
              ElementsAre("GAME: ad size form java 50.000000", "GAME: device scene height 640",
                          "GAME: scale of scene 0.921875", "GAME: breaked here"));
}

TEST_F(NdkHelperTest, BannerHeightIsReadLikeAtoi) {
  struct Case {
    const char* bundleid;  // JSON text of the value
    int expected;
  };
  // Leading blanks and a plus sign are accepted, reading stops at the first character that is no
  // digit, and text without a number counts as 0. A value that is not a JSON string, such as the
  // number 75, null or an array, counts as 0 too.
  const Case cases[] = {
      {R"("50")", 50}, {R"("  42px")", 42}, {R"("abc")", 0}, {R"("")", 0},      {"75", 0},
      {"null", 0},     {"[\"50\"]", 0},     {R"("+8")", 8},  {R"("160")", 160},
  };
  Calls calls;
  addListener(&calls, "bannerSel", "returnFromBanner");
  for (const Case& c : cases) {
    // A value no case expects, so that a stored 0 can be told from a report that stored nothing.
    engine::SettingsStore::shared().setInt("adData", 12345);
    NDKHelper::ReceiveMessageText(bannerReport(c.bundleid));
    EXPECT_EQ(engine::SettingsStore::shared().getInt("adData", -1), c.expected) << c.bundleid;
  }
  // A height of 0 is still a valid report, so each case is answered with one hideAd.
  EXPECT_EQ(phone_.count("hideAd"), std::size(cases));
  runFrames();
  EXPECT_EQ(calls.count, 0);
}

// On the fixture's 640-pixel-high screen a banner may be 0 to 160 pixels high.
TEST_F(NdkHelperTest, ImpossibleBannerHeightsAreRefusedAndLeaveNoBannerKnown) {
  // -1 and 161 lie just outside the range. The longest numbers do not fit a 32-bit int and must be
  // refused as well, not cut down to a height that happens to be in range.
  const char* heights[] = {R"("-1")",
                           R"("-500")",
                           R"("161")",
                           R"("640")",
                           R"("2147483647")",
                           R"("99999999999999")",
                           R"("-99999999999999999999")"};
  Calls calls;
  addListener(&calls, "bannerSel", "returnFromBanner");
  for (const char* height : heights) {
    auto& settings = engine::SettingsStore::shared();
    // The state an accepted banner of 50 pixels leaves behind. A refusal must switch "scaleY" off
    // but leave the old height in "adData", so "scaleY" is the setting that tells whether a banner
    // is known.
    settings.setInt("adData", 50);
    settings.setBool("scaleY", true);
    logs_.clear();
    NDKHelper::ReceiveMessageText(bannerReport(height));
    // The fallback is true, so this passes only if false was really stored, not if the key was
    // removed.
    EXPECT_FALSE(settings.getBool("scaleY", true)) << height;
    EXPECT_EQ(settings.getInt("adData", -1), 50) << height;
    ASSERT_EQ(logs_.size(), 2u) << height;
    EXPECT_THAT(logs_[0], HasSubstr("BRIDGE: banner height "));
    EXPECT_THAT(logs_[0], HasSubstr(" refused (0 to 160 on a screen 640 pixels high)"));
    EXPECT_EQ(logs_[1], "GAME: breaked here");
  }
  // The banner is told to hide even when its height was refused.
  EXPECT_EQ(phone_.count("hideAd"), std::size(heights));
  runFrames();
  EXPECT_EQ(calls.count, 0);
}

// The bridge's own handling of banner reports also depends on the name being registered. Without
// an entry the settings stay as they were and no hideAd goes out. No frame is needed before
// checking, since an accepted report takes effect while it is received.
TEST_F(NdkHelperTest, BannerReportToAnUnregisteredNameIsIgnored) {
  engine::SettingsStore::shared().setInt("adData", 7);

  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})");

  EXPECT_EQ(engine::SettingsStore::shared().getInt("adData", -1), 7);
  EXPECT_FALSE(engine::SettingsStore::shared().contains("scaleY"));
  EXPECT_THAT(phone_.names(), IsEmpty());
}

// Registry ------------------------------------------------------------------------------------

TEST_F(NdkHelperTest, RegisteringAGroupReplacesItsEarlierEntry) {
  Calls returned, closed;
  addListener(&returned, "AdSelectors", "returnFromAD");
  // AddSelector does not replace anything by itself; emptying the group first is what makes the
  // second registration take the place of the first.
  NDKHelper::RemoveSelectorsInGroup("AdSelectors");
  addListener(&closed, "AdSelectors", "onCloseReturn");

  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"returnFromAD"})");
  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"onCloseReturn"})");
  runFrames();

  EXPECT_EQ(returned.count, 0);
  EXPECT_EQ(closed.count, 1);
  ASSERT_EQ(NDKHelper::selectorList().size(), 1u);
  EXPECT_EQ(NDKHelper::selectorList()[0].getName(), "onCloseReturn");
}

// Removal fills the gap with the last entry, so order is not kept and the entry moved in must be
// checked too. From g g h g i g: g g h g i, then i g h g, then i g h, then i h.
TEST_F(NdkHelperTest, RemovalMovesTheLastEntryIntoTheGap) {
  Calls calls;
  // The group doubles as the callback name; it is the groups alone that are compared afterwards.
  for (const char* group : {"g", "g", "h", "g", "i", "g"}) addListener(&calls, group, group);
  NDKHelper::RemoveSelectorsInGroup("g");
  std::vector<std::string> groups;
  for (const auto& entry : NDKHelper::selectorList()) groups.push_back(entry.getGroup());
  EXPECT_THAT(groups, ElementsAre("i", "h"));

  NDKHelper::RemoveAtIndex(0);
  ASSERT_EQ(NDKHelper::selectorList().size(), 1u);
  EXPECT_EQ(NDKHelper::selectorList()[0].getGroup(), "h");
}

// Liveness ------------------------------------------------------------------------------------

TEST_F(NdkHelperTest, LateReplyToADestroyedTargetRunsNothing) {
  Calls calls;
  Listener* listener = addListener(&calls, "AdSelectors", "onCloseReturn");
  runFrames();  // the scene is now the only owner
  // Taking the listener out of the scene destroys it. Its registry entry stays in the list, but
  // the target then reads as null instead of dangling, so the late reply finds the name and runs
  // nothing.
  listener->removeFromParent();
  EXPECT_EQ(NDKHelper::selectorList()[0].getTarget(), nullptr);

  NDKHelper::ReceiveMessageText(R"({"calling_method_name":"onCloseReturn"})");
  runFrames(2);
  EXPECT_EQ(calls.count, 0);
}

// Here the message arrives while the target lives, and the target dies before the next frame. The
// queued action belongs to the target and goes with it, so the callback cannot run on a destroyed
// node.
TEST_F(NdkHelperTest, CallbackQueuedOnATargetThatDiesNeverRuns) {
  Calls calls;
  Listener* listener = addListener(&calls, "AdSelectors", "onCloseReturn");
  runFrames();

  NDKHelper::ReceiveMessageText(
      R"({"calling_method_name":"onCloseReturn","calling_method_params":{"k":"v"}})");
  listener->removeFromParent();
  runFrames(2);
  EXPECT_EQ(calls.count, 0);
}

// Outgoing ------------------------------------------------------------------------------------

TEST_F(NdkHelperTest, OutgoingMessagesAreCompactAsciiJson) {
  // Only strings, arrays and dictionaries have a JSON form here. Integers, floats and booleans are
  // left out, within arrays too, so `mixed` keeps just "list" and "name", and the list keeps "x"
  // and its empty array.
  engine::Dictionary* banner = engine::Dictionary::create();
  banner->set("bundleid", engine::String::create("loadADMob"));
  engine::Dictionary* mixed = engine::Dictionary::create();
  mixed->set("count", engine::Integer::create(3));
  mixed->set("ratio", engine::Float::create(0.5));
  mixed->set("on", engine::Boolean::create(true));
  mixed->set("name", engine::String::create("caf\xc3\xa9 \xf0\x9f\x98\x80"));
  engine::Array* list = engine::Array::create();
  list->add(engine::String::create("x"));
  list->add(engine::Integer::create(1));
  list->add(engine::Array::create());
  mixed->set("list", list);

  SendMessageWithParams("loadAdMobBanner", banner);
  SendMessageWithParams("hideAd", nullptr);
  // An empty method name sends nothing, which is why five calls give four messages. Parameters
  // that are not a dictionary, as in "counted", are dropped while the message itself still goes
  // out.
  SendMessageWithParams("", banner);
  SendMessageWithParams("counted", engine::Integer::create(5));
  SendMessageWithParams("mixed", mixed);

  std::vector<std::string> texts;
  for (const auto& message : phone_.messages()) texts.push_back(message.text);
  EXPECT_THAT(
      texts,
      ElementsAre(
          R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
          R"({"calling_method_name":"hideAd"})", R"({"calling_method_name":"counted"})",
          R"({"calling_method_name":"mixed","calling_method_params":{"list":["x",[]],"name":"caf\u00E9 \uD83D\uDE00"}})"));
}

TEST_F(NdkHelperTest, NothingIsSentWithoutATransport) {
  // With no transport installed, sending must do nothing rather than call through a null pointer.
  // Putting phone_ back afterwards shows too that the message was not kept for later delivery.
  BridgeTransport::install(nullptr);
  SendMessageWithParams("hideAd", nullptr);
  BridgeTransport::install(&phone_);
  EXPECT_THAT(phone_.names(), IsEmpty());
}

}  // namespace
