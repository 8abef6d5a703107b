/*
 * Turns JSON text into a SceneDescription in a fixed order: size limit, syntax, header, node tree,
 * timeline. The first error goes into the report and each caller passes the false upwards, so a
 * faulty document yields nullopt and no partial scene. NodeParser goes down the tree recursively,
 * carrying the place text for messages and one node count for the whole document. Node
 * descriptions hold copies, so the JSON tree can be freed on return.
 */
#include "engine/document/scene_parser.h"

#include <jansson.h>

#include <cstdint>
#include <memory>

#include "engine/document/timeline_parser.h"

namespace engine {
namespace {

struct JsonDeleter {
  // Gives up the one reference that json_loadb() returned. Values fetched from the document with
  // get() are borrowed and must not be released or used after the handle is gone.
  void operator()(json_t* value) const { json_decref(value); }
};
using JsonHandle = std::unique_ptr<json_t, JsonDeleter>;

bool parseKind(const JsonFields& fields, NodeKind& kind) {
  // Stays "node" when the key is absent, so a type can be left out for plain nodes.
  std::string type = "node";
  if (!fields.read("type", type)) return false;
  static const std::pair<const char*, NodeKind> kKinds[] = {
      {"node", NodeKind::Node},         {"sprite", NodeKind::Sprite},
      {"particle", NodeKind::Particle}, {"button", NodeKind::Button},
      {"progress", NodeKind::Progress},
  };
  for (const auto& [name, value] : kKinds) {
    if (type == name) {
      kind = value;
      return true;
    }
  }
  return fields.fail("type", "\"node\", \"sprite\", \"particle\", \"button\" or \"progress\"");
}

bool parseCommon(const JsonFields& f, NodeDescription& node) {
  // Read as an int so the range is checked before narrowing: 300 is an error and does not wrap to
  // 44. It starts from the node's default, which an absent key keeps.
  int opacity = node.opacity;
  Vec2 size;
  // The chain stops at the first wrong field. Earlier fields are already written into the node by
  // then, which does no harm because the whole document is rejected.
  const bool ok = f.read("name", node.name) && f.read("tag", node.tag, INT32_MIN, INT32_MAX) &&
                  f.read("position", node.position) && f.read("anchor", node.anchor) &&
                  f.read("size", size) && f.readScale("scale", node.scaleX, node.scaleY) &&
                  f.read("rotation", node.rotation, -1e9f, 1e9f) &&
                  f.read("visible", node.visible) && f.read("opacity", opacity, 0, 255) &&
                  f.read("z", node.localZ, INT32_MIN, INT32_MAX) &&
                  f.read("globalZ", node.globalZ, -1e9f, 1e9f);
  if (!ok) return false;
  // An absent key and [0, 0] could leave the same local value, so presence is asked for
  // separately; only a size that was given may override the picture's.
  if (f.get("size")) {
    if (size.x < 0 || size.y < 0) return f.fail("size", "[width, height], not negative");
    node.size = Size(size.x, size.y);
  }
  node.opacity = static_cast<uint8_t>(opacity);
  return true;
}

// These lists only decide which keys draw a warning. A key newly read by the parser has to be
// added here too, or documents using it are told it is ignored.
constexpr const char* kCommonKeys[] = {"type", "name",    "tag",      "position", "anchor",
                                       "size", "scale",   "rotation", "visible",  "opacity",
                                       "z",    "globalZ", "children"};
constexpr const char* kSpriteKeys[] = {"picture", "rect"};
constexpr const char* kParticleKeys[] = {"file"};
constexpr const char* kButtonKeys[] = {"normal", "pressed", "disabled", "enabled"};
constexpr const char* kProgressKeys[] = {"picture", "midpoint", "barChangeRate", "percentage"};
constexpr auto kRequired = JsonFields::Presence::Required;
constexpr auto kOptional = JsonFields::Presence::Optional;
constexpr const char* kTopKeys[] = {"format", "version", "root", "timeline"};

// Depends on parseKind() having set the kind. Unknown keys are checked before the fields are read,
// so those warnings are recorded even when a field then fails.
bool parseTypeFields(const JsonFields& f, NodeDescription& node) {
  switch (node.kind) {
    case NodeKind::Node:
      f.warnUnknownKeys(kCommonKeys);
      return true;
    case NodeKind::Sprite: {
      f.warnUnknownKeys(kCommonKeys, kSpriteKeys);
      Rect rect;
      if (!f.readAssetPath("picture", node.picture, kRequired) || !f.readRect("rect", rect)) {
        return false;
      }
      // Set only when given; an empty optional makes the node builder leave the sprite's texture
      // rect alone.
      if (f.get("rect")) node.textureRect = rect;
      return true;
    }
    case NodeKind::Particle:
      f.warnUnknownKeys(kCommonKeys, kParticleKeys);
      return f.readAssetPath("file", node.particleFile, kRequired);
    case NodeKind::Button:
      f.warnUnknownKeys(kCommonKeys, kButtonKeys);
      return f.readAssetPath("normal", node.picture, kRequired) &&
             f.readAssetPath("pressed", node.pressedPicture, kOptional) &&
             f.readAssetPath("disabled", node.disabledPicture, kOptional) &&
             f.read("enabled", node.enabled);
    case NodeKind::Progress:
      f.warnUnknownKeys(kCommonKeys, kProgressKeys);
      return f.readAssetPath("picture", node.picture, kRequired) &&
             f.read("midpoint", node.midpoint) && f.read("barChangeRate", node.barChangeRate) &&
             f.read("percentage", node.percentage, 0, 100);
  }
  // Not reached for kinds set by parseKind(), as each of them returns from its case.
  return false;
}

class NodeParser {
 public:
  explicit NodeParser(ParseReport& report) : report_(report) {}

  bool parse(const json_t* value, const std::string& where, int depth, NodeDescription& node) {
    if (!json_is_object(value)) return failAt(report_, where, "expected a node object");
    // The root has depth 1 and each level adds one. Checking before the children are visited
    // bounds the recursion, and so the stack.
    if (depth > kMaxNodeDepth) return failAt(report_, where, "nodes nested too deeply");
    // Counts before comparing, so exactly kMaxNodeCount nodes are accepted and the next one fails.
    // The count is not reset between branches.
    if (++count_ > kMaxNodeCount) return failAt(report_, where, "too many nodes");
    const JsonFields fields(value, where, report_);
    if (!parseKind(fields, node.kind)) return false;
    // Kinds that draw something are centred by default. This has to come before parseCommon(), so
    // that an "anchor" in the document replaces it.
    if (node.kind != NodeKind::Node) node.anchor = {0.5f, 0.5f};
    if (!parseCommon(fields, node) || !parseTypeFields(fields, node)) return false;
    return parseChildren(fields, depth, node);
  }

 private:
  bool parseChildren(const JsonFields& fields, int depth, NodeDescription& node) {
    const json_t* children = fields.get("children");
    if (!children) return true;
    if (!json_is_array(children)) return fields.fail("children", "an array of nodes");
    // Sized once before the loop, so the reference passed down to each child stays valid while its
    // own subtree is parsed.
    node.children.resize(json_array_size(children));
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      // Builds places such as "root.children[2]", to which the child's fields add their key.
      const std::string where = fields.placeOf("children") + "[" + std::to_string(i) + "]";
      if (!parse(json_array_get(children, i), where, depth + 1, node.children[i])) return false;
    }
    return true;
  }

  ParseReport& report_;
  int count_ = 0;
};

bool parseHeader(const JsonFields& top) {
  std::string format;
  int version = 0;
  // require() comes first because read() accepts an absent key and would leave the format empty.
  if (!top.require("format") || !top.read("format", format)) return false;
  if (format != kSceneFormatName) return top.fail("format", "\"mirabloom-scene\"");
  // A version of 0 fails this range check; a positive one other than kSceneFormatVersion gets the
  // message about an unsupported version.
  if (!top.require("version") || !top.read("version", version, 1, INT32_MAX)) return false;
  if (version != kSceneFormatVersion) return top.fail("version", "1 (unsupported version)");
  return true;
}

}  // namespace

std::optional<SceneDescription> parseSceneDocument(std::string_view json, ParseReport& report) {
  // Checked before jansson sees the text, so an oversized document costs no parsing.
  if (json.size() > kMaxSceneDocumentBytes) {
    failAt(report, "document", "larger than 16 MiB");
    return std::nullopt;
  }
  json_error_t error;
  // The length is passed because a string_view need not end in a zero. A key given twice in one
  // object is an error here, where jansson would otherwise keep the last value.
  JsonHandle document(json_loadb(json.data(), json.size(), JSON_REJECT_DUPLICATES, &error));
  if (!document) {
    failAt(report, "line " + std::to_string(error.line), error.text);
    return std::nullopt;
  }
  if (!json_is_object(document.get())) {
    failAt(report, "document", "expected an object");
    return std::nullopt;
  }
  const JsonFields top(document.get(), "document", report);
  top.warnUnknownKeys(kTopKeys);
  if (!parseHeader(top)) return std::nullopt;

  SceneDescription scene;
  // Without a "root" key the scene keeps its default root, a plain node with no children. A JSON
  // null is still a value, so it goes to the parser and is refused as no object.
  if (const json_t* root = top.get("root")) {
    if (!NodeParser(report).parse(root, "root", 1, scene.root)) return std::nullopt;
  }
  // Created even when the document has no timeline, so the scene's pointer is not null. It is
  // filled while still mutable and becomes const when moved into the scene.
  auto timeline = std::make_shared<TimelineDescription>();
  if (const json_t* object = top.get("timeline")) {
    if (!parseTimeline(object, report, *timeline)) return std::nullopt;
  }
  scene.timeline = std::move(timeline);
  return scene;
}

}  // namespace engine
