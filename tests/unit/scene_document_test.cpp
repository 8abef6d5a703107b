// Scene documents: every node property survives the trip from a document to the built tree, for
// each node type; defaults per type; faulty and missing documents give empty results and a
// Document miss; documents are parsed once and every load builds fresh objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document_fixture.h"
#include "engine/core/log.h"
#include "engine/document/lookup.h"
#include "engine/document/scene_documents.h"
#include "engine/document/scene_parser.h"
#include "engine/scene/editor_button.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// Writes small JSON documents under the test assets, loads them through SceneDocuments and
// compares the Node trees and Timelines that come back with what the text asked for.
// SceneDocumentTest lays down the pictures and the particle file the documents refer to, and
// loadChild() wraps one node's JSON so that a test can look at that node alone. Tests of good
// documents finish by finding the StrictMode miss list empty; tests of faults take the expected
// misses out of it. A parsed document is cached under its name, so a test that rewrites a name
// must call clearCache() before loading it again.
constexpr const char* kParticleDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>10</real>
<key>particleLifespan</key><real>0.5</real>
</dict></plist>
)";

class SceneDocumentTest : public DocumentTest {
 protected:
  // The files have to exist before a document is loaded, because a picture that is not found is
  // recorded as a miss and the tests that expect an empty miss list would fail. The sizes matter
  // too: UnsetPropertiesTakeTheDefaultsOfTheType expects 64 by 32 and 200 by 20 back as content
  // sizes.
  void SetUp() override {
    DocumentTest::SetUp();
    writePicture("pic.png", 64, 32);
    writePicture("pressed.png", 64, 32);
    writePicture("disabled.png", 64, 32);
    writePicture("bar.png", 200, 20);
    // The tests look only at the type, the node properties and the misses of the particle node, so
    // two keys are enough here.
    writeFile("fx.plist", kParticleDefinition);
  }

  // Loads a document whose root has the one child given, and returns that child.
  Node* loadChild(const std::string& child) {
    // The name is the same for each call, so a second call without clearCache() in between gets
    // the earlier document's nodes, whatever is written here.
    writeFile("one.csb", document(R"({"name": "root", "children": [)" + child + "]}"));
    Node* root = SceneDocuments::createNode("one.csb");
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // ASSERT macros need a function returning void, so a wrong child count is reported by the
    // EXPECT above and passed on as null, for the caller to stop on.
    return root->getChildrenCount() == 1 ? root->getChildren()[0] : nullptr;
  }
};

struct TypeCase {
  const char* type;
  // Spliced into the JSON between "type" and "name", so it is either blank or ends with a comma.
  const char* fields;  // the type's own keys
  // Runs after the checks common to all types, on the same node.
  std::function<void(Node*)> check;
};

TEST_F(SceneDocumentTest, EveryPropertyReachesTheNodeOfEachType) {
  // The row for "node" compares typeid, since a dynamic_cast to Node would also succeed for a
  // subclass. An ASSERT in a check leaves only that lambda, which is enough to keep the null
  // pointer from being used; the loop then goes on with the next type.
  const TypeCase cases[] = {
      {"node", "", [](Node* node) { EXPECT_EQ(typeid(*node), typeid(Node)); }},
      {"sprite", R"("picture": "pic.png", "rect": [8, 4, 16, 12],)",
       [](Node* node) {
         auto* sprite = dynamic_cast<Sprite*>(node);
         ASSERT_NE(sprite, nullptr);
         EXPECT_EQ(sprite->getPicturePath(), "pic.png");
         // The rect is [x, y, width, height] and differs from the whole 64 by 32 picture, so a
         // rect that was dropped would show.
         EXPECT_EQ(sprite->getTextureRect(), Rect(8, 4, 16, 12));
       }},
      {"particle", R"("file": "fx.plist",)",
       [](Node* node) { EXPECT_NE(dynamic_cast<ParticleSystem*>(node), nullptr); }},
      {"button",
       R"("normal": "pic.png", "pressed": "pressed.png", "disabled": "disabled.png",
          "enabled": false,)",
       [](Node* node) {
         auto* button = dynamic_cast<EditorButton*>(node);
         ASSERT_NE(button, nullptr);
         EXPECT_FALSE(button->isEnabled());
       }},
      {"progress", R"("picture": "bar.png", "midpoint": [1, 0.5], "barChangeRate": [0, 1],
                      "percentage": 40,)",
       [](Node* node) {
         auto* bar = dynamic_cast<ProgressTimer*>(node);
         ASSERT_NE(bar, nullptr);
         EXPECT_EQ(bar->getType(), ProgressTimer::Type::Bar);
         // Midpoint, change rate and percentage all differ from the defaults (0, 0.5), (1, 0) and
         // 100 checked in the next test, so a key that is ignored cannot pass.
         EXPECT_EQ(bar->getMidpoint(), Vec2(1, 0.5f));
         EXPECT_EQ(bar->getBarChangeRate(), Vec2(0, 1));
         EXPECT_FLOAT_EQ(bar->getPercentage(), 40);
         ASSERT_NE(bar->getSprite(), nullptr);
         EXPECT_EQ(bar->getSprite()->getPicturePath(), "bar.png");
       }},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    // loadChild() reuses one file name; without this the second type would be given the cached
    // node of the first.
    SceneDocuments::clearCache();
    // The sprite row, for example, becomes {"type": "sprite", "picture": "pic.png", "rect": [8, 4,
    // 16, 12], "name": "n", ...}. The common values are all different from the defaults, and the
    // two halves of each pair differ, so a lost key or swapped axes are caught.
    Node* node = loadChild(std::string(R"({"type": ")") + c.type + R"(", )" + c.fields +
                           R"( "name": "n", "tag": 7, "position": [12.5, -3],
                               "anchor": [0.25, 0.75], "size": [40, 30], "scale": [1.5, 0.5],
                               "rotation": 33, "visible": false, "opacity": 128, "z": 4,
                               "globalZ": 2.5, "children": [{"name": "inner"}]})");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "n");
    EXPECT_EQ(node->getTag(), 7);
    EXPECT_EQ(node->getPosition(), Vec2(12.5f, -3));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.25f, 0.75f));
    // An explicit size wins over the one a type takes from its content: the sprite's rect is 16 by
    // 12, yet 40 by 30 is expected.
    EXPECT_EQ(node->getContentSize(), Size(40, 30));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 33);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_EQ(node->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 2.5f);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    // Children are built under each of the types, not just under plain nodes.
    EXPECT_EQ(node->getChildren()[0]->getName(), "inner");
    c.check(node);
  }
  EXPECT_TRUE(StrictMode::misses().empty());
}

struct DefaultCase {
  // A whole node object, handed to loadChild() as it is.
  const char* node;
  Vec2 anchor;
  Size size;
};

TEST_F(SceneDocumentTest, UnsetPropertiesTakeTheDefaultsOfTheType) {
  // Only anchor and size depend on the type. A plain node has both at zero, while the other types
  // are anchored at their centre. Size follows the content: the full 64 by 32 picture for a sprite
  // or button, the 10 by 8 rect once one is given, 200 by 20 for the bar, and zero for particles.
  const DefaultCase cases[] = {
      {R"({})", {0, 0}, {0, 0}},
      {R"({"type": "sprite", "picture": "pic.png"})", {0.5f, 0.5f}, {64, 32}},
      {R"({"type": "sprite", "picture": "pic.png", "rect": [0, 0, 10, 8]})", {0.5f, 0.5f}, {10, 8}},
      {R"({"type": "button", "normal": "pic.png"})", {0.5f, 0.5f}, {64, 32}},
      {R"({"type": "particle", "file": "fx.plist"})", {0.5f, 0.5f}, {0, 0}},
      {R"({"type": "progress", "picture": "bar.png"})", {0.5f, 0.5f}, {200, 20}},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.node);
    SceneDocuments::clearCache();
    Node* node = loadChild(c.node);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "");
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getAnchorPoint(), c.anchor);
    EXPECT_EQ(node->getContentSize(), c.size);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 0);
  }
  // The last row of the table has just loaded this same progress document, so the cached copy is
  // the right one and no clearCache() is needed. Keep that row last, or clear the cache here.
  if (auto* bar = dynamic_cast<ProgressTimer*>(
          loadChild(R"({"type": "progress", "picture": "bar.png"})"))) {
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
  }
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(SceneDocumentTest, TreeKeepsNamesNestingAndDrawOrder) {
  // The children are listed out of draw order on purpose: z is 3, then the default 0, then -1.
  writeFile("tree.csb", document(R"({"name": "Girl", "scale": 2, "children": [
      {"name": "front", "z": 3},
      {"name": "MainBone", "children": [{"name": "faceBone", "children": [{"name": "earring"}]}]},
      {"name": "back", "z": -1}]})"));
  Node* girl = SceneDocuments::createNode("tree.csb");
  EXPECT_EQ(girl->getName(), "Girl");
  // The document gives scale as the single number 2; looking at Y shows that it is applied to more
  // than the X axis.
  EXPECT_FLOAT_EQ(girl->getScaleY(), 2);
  std::vector<std::string> order;
  for (Node* child : girl->getChildren()) order.push_back(child->getName());
  // Sorted by z, lowest first, and already in that order before a frame has run.
  EXPECT_EQ(order, (std::vector<std::string>{"back", "MainBone", "front"}));
  Node* earring = childAtPath(girl, {"MainBone", "faceBone", "earring"});
  ASSERT_NE(earring, nullptr);
  EXPECT_EQ(earring->getName(), "earring");
  // Both lookups start below the node passed in, so "Girl" is not part of the path. One takes a
  // list of names, the other a single string split at slashes.
  EXPECT_EQ(findNodeAtPath(girl, "MainBone/faceBone"), earring->getParent());
  EXPECT_EQ(findNodeAtPath(girl, ""), girl);
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(SceneDocumentTest, LookupMissesAreLoggedAndRecordedAsChildMisses) {
  writeFile("tree.csb", document(R"({"children": [{"name": "a", "children": [{"name": "b"}]}]})"));
  Node* root = SceneDocuments::createNode("tree.csb");
  EXPECT_NE(childNamed(root, "a"), nullptr);
  EXPECT_EQ(childNamed(root, "b"), nullptr);  // one level only
  // The search stops at x, so the miss is recorded as "a/x", the path up to the first name not
  // found, and b does not appear in it.
  EXPECT_EQ(childAtPath(root, {"a", "x", "b"}), nullptr);
  // A null parent is accepted: the result is null, and the name asked for is recorded like any
  // other miss.
  EXPECT_EQ(childNamed(nullptr, "a"), nullptr);
  EXPECT_EQ(findNodeAtPath(root, "a/x"), nullptr);  // quiet
  // Misses come back in the order they happened. The findNodeAtPath() call adds nothing; if it
  // did, "a/x" would be listed twice.
  EXPECT_EQ(takeMisses(MissKind::Child), (std::vector<std::string>{"b", "a/x", "a"}));
}

TEST_F(SceneDocumentTest, MissingPicturesAreThePicturesMissNotTheDocuments) {
  // A picture that cannot be found does not make the document faulty: the sprite is still built,
  // with its name.
  Node* node = loadChild(R"({"type": "sprite", "name": "s", "picture": "nowhere.png"})");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getName(), "s");
  EXPECT_EQ(takeMisses(MissKind::Picture), std::vector<std::string>{"nowhere.png"});
}

TEST_F(SceneDocumentTest, FaultyDocumentsGiveEmptyResultsAndADocumentMiss) {
  // The first rows are complete texts, to break the outer format; the others use document(), whose
  // second argument is the timeline part, so that only the piece named is wrong. Some are close
  // calls: "misc/../../x.png" goes down one folder and up two, ending above the assets; the
  // duplicate key is refused although both values agree; 1e300 fits a double but not a float;
  // length 3 cannot hold an animation ending at frame 5; "visible" takes a boolean, so 1 is
  // refused.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"format\": "},
      {"not an object", "[1, 2]"},
      {"no format", R"({"version": 1})"},
      {"other format", R"({"format": "other", "version": 1})"},
      {"newer version", R"({"format": "mirabloom-scene", "version": 2})"},
      {"duplicate key", R"({"format": "mirabloom-scene", "version": 1, "version": 1})"},
      {"unknown type", document(R"({"type": "label"})")},
      {"sprite without picture", document(R"({"type": "sprite"})")},
      {"particle without file", document(R"({"type": "particle"})")},
      {"button without normal", document(R"({"type": "button"})")},
      {"empty picture", document(R"({"type": "sprite", "picture": ""})")},
      {"absolute picture path", document(R"({"type": "sprite", "picture": "/etc/passwd"})")},
      {"path leaving the assets",
       document(R"({"type": "button", "normal": "a.png", "pressed": "misc/../../x.png"})")},
      {"particle file above the assets",
       document(R"({"type": "particle", "file": "../fx.plist"})")},
      {"picture track leaving the assets",
       document("{}", R"({"tracks": [{"property": "picture", "keys": [[0, "../x.png"]]}]})")},
      {"position of one number", document(R"({"position": [1]})")},
      {"position as text", document(R"({"position": "1,2"})")},
      {"opacity above 255", document(R"({"opacity": 300})")},
      {"fractional tag", document(R"({"tag": 1.5})")},
      {"negative size", document(R"({"size": [-1, 2]})")},
      {"number too large for a float", document(R"({"rotation": 1e300})")},
      {"child not an object", document(R"({"children": [3]})")},
      {"bad child deep down", document(R"({"children": [{"children": [{"visible": 1}]}]})")},
      {"unknown property",
       document("{}", R"({"tracks": [{"property": "colour", "keys": [[0, 1]]}]})")},
      {"track without keys",
       document("{}", R"({"tracks": [{"property": "rotation", "keys": []}]})")},
      {"key value of the wrong shape",
       document("{}", R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]})")},
      {"frame twice",
       document("{}", R"({"tracks": [{"property": "rotation", "keys": [[0, 1], [0, 2]]}]})")},
      {"negative frame",
       document("{}", R"({"tracks": [{"property": "rotation", "keys": [[-1, 1]]}]})")},
      {"unknown tween",
       document("{}", R"({"tracks": [{"property": "rotation", "keys": [[0, 1, "wobbly"]]}]})")},
      {"animation backwards", document("{}", R"({"animations": {"a": [5, 2]}})")},
      {"length shorter than an animation",
       document("{}", R"({"length": 3, "animations": {"a": [0, 5]}})")},
      {"zero frame rate", document("{}", R"({"frameRate": 0})")},
      {"target with an empty name",
       document("{}", R"({"tracks": [{"target": "a//b", "property": "z", "keys": [[0, 1]]}]})")},
  };
  for (const auto& [reason, text] : cases) {
    SCOPED_TRACE(reason);
    writeFile("bad.csb", text);
    // All rows share the name bad.csb, so the previous row's state has to go first.
    SceneDocuments::clearCache();
    Node* node = SceneDocuments::createNode("bad.csb");
    ASSERT_NE(node, nullptr);
    // Compared by typeid so that a half-built sprite or button would not pass for the empty node.
    EXPECT_EQ(typeid(*node), typeid(Node));
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(node->getName(), "");
    Timeline* timeline = SceneDocuments::createTimeline("bad.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getLength(), 0);
    // One miss from createNode() and one from createTimeline(). Both are expected in each row, so
    // a fault in the timeline part makes the node load fail as well, and a fault in the nodes
    // makes the timeline load fail.
    EXPECT_EQ(takeMisses(MissKind::Document), (std::vector<std::string>{"bad.csb", "bad.csb"}));
  }
}

TEST_F(SceneDocumentTest, NestingUpToTheLimitLoadsAndOneLevelDeeperIsRejected) {
  // A chain of `levels` nodes, the root included.
  auto chain = [](int levels) {
    // Built from the innermost node outwards. The loop starts at 1 because "{}" is already one
    // level: chain(1) is "{}" and chain(3) is {"children": [{"children": [{}]}]}.
    std::string deep = "{}";
    for (int i = 1; i < levels; ++i) deep = R"({"children": [)" + deep + "]}";
    return deep;
  };
  auto levelsOf = [](Node* node) {
    int levels = 1;
    // Following the first child is enough, as chain() gives a node one child at most.
    for (; node->getChildrenCount() > 0; node = node->getChildren()[0]) ++levels;
    return levels;
  };
  writeFile("limit.csb", document(chain(kMaxNodeDepth)));
  EXPECT_EQ(levelsOf(SceneDocuments::createNode("limit.csb")), kMaxNodeDepth);
  EXPECT_TRUE(takeMisses(MissKind::Document).empty());

  // One level over checks the exact edge, 200 a document far beyond it; the limit must stay below
  // 200 for the second value to mean anything.
  for (int levels : {kMaxNodeDepth + 1, 200}) {
    writeFile("deep.csb", document(chain(levels)));
    SceneDocuments::clearCache();
    Node* node = SceneDocuments::createNode("deep.csb");
    // The whole document is rejected; a tree cut off at the limit would still have a child here.
    EXPECT_EQ(node->getChildrenCount(), 0u) << levels;
    EXPECT_EQ(takeMisses(MissKind::Document), std::vector<std::string>{"deep.csb"}) << levels;
  }
}

TEST_F(SceneDocumentTest, MissingDocumentGivesAnEmptyNodeAndTimeline) {
  Node* node = SceneDocuments::createNode("Nowhere.csb");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getChildrenCount(), 0u);
  Timeline* timeline = SceneDocuments::createTimeline("Nowhere.csb");
  ASSERT_NE(timeline, nullptr);
  EXPECT_FALSE(timeline->hasAnimation("cloudeMove"));
  EXPECT_EQ(takeMisses(MissKind::Document),
            (std::vector<std::string>{"Nowhere.csb", "Nowhere.csb"}));
  // The empty results must be usable like real ones: the timeline is run on the node, and asking
  // for an animation it lacks records an Animation miss rather than failing.
  node->runAction(timeline);
  timeline->play("cloudeMove", true);  // logged, nothing happens
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_EQ(takeMisses(MissKind::Animation), std::vector<std::string>{"cloudeMove"});
}

TEST_F(SceneDocumentTest, DocumentsAreFoundThroughTheSearchPaths) {
  writeFile("scenes/Menu.csb", document(R"({"name": "menu"})"));
  FileUtils::instance().addSearchPath("misc");
  // The file lies only under the second path, so the search has to go on after finding nothing in
  // "misc", and that first failure must not count as a miss.
  FileUtils::instance().addSearchPath("scenes");
  EXPECT_EQ(SceneDocuments::createNode("Menu.csb")->getName(), "menu");
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(SceneDocumentTest, ParsedOnceEachLoadBuildsFreshObjects) {
  writeFile("menu.csb", document(R"({"name": "menu", "children": [{"name": "Play"}]})",
                                 R"({"animations": {"a": [0, 10]}})"));
  Node* first = SceneDocuments::createNode("menu.csb");
  // Changes a node of the first tree; the second load must still read "Play", so built nodes must
  // not write back to the cached document.
  first->getChildren()[0]->setName("changed");
  Node* second = SceneDocuments::createNode("menu.csb");
  EXPECT_NE(first, second);
  EXPECT_NE(first->getChildren()[0], second->getChildren()[0]);
  EXPECT_EQ(second->getChildren()[0]->getName(), "Play");
  EXPECT_NE(SceneDocuments::createTimeline("menu.csb"), SceneDocuments::createTimeline("menu.csb"));

  writeFile("menu.csb", "no longer a document");  // the parsed copy is kept
  EXPECT_EQ(SceneDocuments::createNode("menu.csb")->getName(), "menu");
  // Three node loads and two timeline loads share one entry.
  EXPECT_EQ(SceneDocuments::cachedDocuments(), 1u);
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(SceneDocumentTest, UnknownKeysAreLoggedButTheDocumentLoads) {
  std::vector<std::string> lines;
  const int sink = addLogSink([&lines](const std::string& line) { lines.push_back(line); });
  // "postion" is misspelt on purpose. The underscore key is unknown too but must log nothing,
  // hence the single line expected below.
  writeFile("typo.csb", document(R"({"name": "n", "postion": [1, 2], "_note": "quiet"})"));
  EXPECT_EQ(SceneDocuments::createNode("typo.csb")->getName(), "n");
  // The sink writes to a local vector by reference, so it is removed before the ASSERT, which
  // could leave the test early with the sink still in place.
  removeLogSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("root.postion: unknown key"), std::string::npos) << lines[0];
  EXPECT_TRUE(StrictMode::misses().empty());
}

TEST_F(SceneDocumentTest, RejectionNamesThePlaceOfTheFault) {
  std::vector<std::string> lines;
  const int sink = addLogSink([&lines](const std::string& line) { lines.push_back(line); });
  // The first child is valid, so the fault is in the second, which the message counts from zero as
  // children[1]. Its position has two entries, but one is text.
  writeFile("bad.csb", document(R"({"children": [{}, {"position": [1, "y"]}]})"));
  SceneDocuments::createNode("bad.csb");
  removeLogSink(sink);
  // Takes out the miss this load is bound to cause; only the log text is under test.
  takeMisses(MissKind::Document);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("root.children[1].position: expected [x, y]"), std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace engine
