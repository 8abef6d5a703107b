/*
 * Turns the JSON timeline object into a TimelineDescription and checks it on the way.
 * parseTimeline reads the rate, length and animations, then hands each track to parseTrack, which
 * reads target, property and default tween before its keys, because a key's value can only be
 * checked once the property is known. Each helper returns false on a wrong value, and the callers
 * pass that up at once, so the output may be partly filled after a failure. Playback relies on
 * what is enforced here: tracks have at least one key, sorted by frame, with no frame used twice.
 */
#include "engine/document/timeline_parser.h"

#include <algorithm>
#include <string_view>

namespace engine {
namespace {

constexpr const char* kTimelineKeys[] = {"frameRate", "length", "animations", "tracks"};
constexpr const char* kTrackKeys[] = {"target", "property", "tween", "keys"};
constexpr const char* kKeyframeKeys[] = {"frame", "value", "tween"};

constexpr std::pair<const char*, TrackProperty> kProperties[] = {
    {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
    {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
    {"visible", TrackProperty::Visible},   {"picture", TrackProperty::Picture},
    {"z", TrackProperty::ZOrder},
};

constexpr std::pair<const char*, EaseKind> kEases[] = {
    {"linear", EaseKind::Linear},           {"sineInOut", EaseKind::SineInOut},
    {"cubicIn", EaseKind::CubicIn},         {"cubicOut", EaseKind::CubicOut},
    {"cubicInOut", EaseKind::CubicInOut},   {"backInOut", EaseKind::BackInOut},
    {"bounceInOut", EaseKind::BounceInOut}, {"exponentialInOut", EaseKind::ExponentialInOut},
};

// These values cannot be blended between two keys, so parseKey forces their keys to hold.
bool isDiscrete(TrackProperty property) {
  return property == TrackProperty::Visible || property == TrackProperty::Picture ||
         property == TrackProperty::ZOrder;
}

// Sets the key's tween from a name; false for an unknown name.
bool parseTween(const json_t* value, Keyframe& key) {
  if (!json_is_string(value)) return false;
  const std::string_view name = json_string_value(value);
  if (name == "step") {
    // The ease is left as it was; sampling returns a step key's value before it looks at the ease.
    key.step = true;
    return true;
  }
  for (const auto& [easeName, ease] : kEases) {
    if (name == easeName) {
      // The key may have inherited step from its track's tween, so naming an ease must clear it.
      key.step = false;
      key.ease = ease;
      return true;
    }
  }
  return false;
}

// Reads a key's value for the track's property; false when it has the wrong shape.
bool parseValue(const json_t* value, TrackProperty property, Keyframe& key) {
  switch (property) {
    case TrackProperty::Position:
      return jsonToVec2(value, key.value);
    case TrackProperty::Scale:
      return jsonToScale(value, key.value);
    case TrackProperty::Rotation:
      // Single-number properties use only x; y keeps its default.
      return jsonToFloat(value, key.value.x);
    case TrackProperty::Opacity:
      return jsonToFloat(value, key.value.x) && key.value.x >= 0 && key.value.x <= 255;
    case TrackProperty::Visible:
      if (!json_is_boolean(value)) return false;
      // Stored as 1 or 0 because keys hold floats; the timeline treats any x other than 0 as
      // visible.
      key.value.x = json_is_true(value) ? 1.0f : 0.0f;
      return true;
    case TrackProperty::Picture:
      if (!json_is_string(value)) return false;
      // The length is passed along so that a string with an embedded null character reaches
      // isAssetPath whole instead of cut short.
      key.picture.assign(json_string_value(value), json_string_length(value));
      return isAssetPath(key.picture);
    case TrackProperty::ZOrder: {
      int z = 0;
      if (!jsonToInt(value, z)) return false;
      // Kept as a float like the other values; the timeline rounds it back to an integer when
      // writing.
      key.value.x = static_cast<float>(z);
      return true;
    }
  }
  return false;
}

const char* expectedValue(TrackProperty property) {
  switch (property) {
    case TrackProperty::Position:
      return "expected [x, y]";
    case TrackProperty::Scale:
      return "expected a number or [x, y]";
    case TrackProperty::Rotation:
      return "expected a number";
    case TrackProperty::Opacity:
      return "expected a number from 0 to 255";
    case TrackProperty::Visible:
      return "expected true or false";
    case TrackProperty::Picture:
      return "expected a relative picture path inside the asset folders";
    case TrackProperty::ZOrder:
      return "expected an integer";
  }
  return "expected a value";
}

bool parseFrame(const json_t* value, int& frame) {
  // The frame may already be overwritten when the range check fails, so callers must not use it
  // after false.
  return jsonToInt(value, frame) && frame >= 0 && frame <= kMaxFrame;
}

class TrackParser {
 public:
  TrackParser(ParseReport& report, TrackProperty property, const Keyframe& defaults)
      : report_(report), property_(property), defaults_(defaults) {}

  // A key is [frame, value], [frame, value, tween] or {"frame", "value", "tween"}.
  bool parseKey(const json_t* value, const std::string& where, Keyframe& key) {
    // Starts from the track's defaults, so a key without its own tween gets the track's. With a
    // track tween of "step", the key [10, 5] holds and [10, 5, "linear"] moves.
    key = defaults_;
    const json_t* frame = nullptr;
    const json_t* content = nullptr;
    const json_t* tween = nullptr;
    if (json_is_array(value) && (json_array_size(value) == 2 || json_array_size(value) == 3)) {
      frame = json_array_get(value, 0);
      content = json_array_get(value, 1);
      // For a two-element array jansson returns null here, which counts as no tween below.
      tween = json_array_get(value, 2);
    } else if (json_is_object(value)) {
      const JsonFields fields(value, where, report_);
      fields.warnUnknownKeys(kKeyframeKeys);
      frame = fields.get("frame");
      content = fields.get("value");
      tween = fields.get("tween");
    } else {
      return failAt(report_, where, "expected [frame, value] or [frame, value, tween]");
    }
    if (!parseFrame(frame, key.frame)) {
      return failAt(report_, where, "expected a frame from 0 to " + std::to_string(kMaxFrame));
    }
    // A missing value is caught before parseValue, so both a missing and a misshapen one get the
    // message for this property.
    if (!content || !parseValue(content, property_, key)) {
      return failAt(report_, where, expectedValue(property_));
    }
    if (tween && !parseTween(tween, key)) return failAt(report_, where, "unknown tween");
    // Comes after parseTween, so an unknown tween name is still an error on these properties,
    // while a valid ease is overridden.
    if (isDiscrete(property_)) key.step = true;
    return true;
  }

 private:
  ParseReport& report_;
  TrackProperty property_;
  Keyframe defaults_;
};

bool parseProperty(const JsonFields& fields, TrackProperty& property) {
  std::string name;
  // The property has no default, so it must be present; read alone accepts a missing key, as
  // parseTarget relies on.
  if (!fields.require("property") || !fields.read("property", name)) return false;
  for (const auto& [text, value] : kProperties) {
    if (name == text) {
      property = value;
      return true;
    }
  }
  return fields.fail("property",
                     "\"position\", \"scale\", \"rotation\", \"opacity\", \"visible\", "
                     "\"picture\" or \"z\"");
}

bool parseTarget(const JsonFields& fields, std::string& target) {
  if (!fields.read("target", target)) return false;
  // A missing target, an empty one and "." all end up as the empty path.
  if (target == ".") target.clear();
  // Must come before front() and back(), which are undefined on an empty string.
  if (target.empty()) return true;
  // Rejects paths with an empty name in them, such as "/icon", "Play/" and "Play//icon".
  const bool emptySegment =
      target.front() == '/' || target.back() == '/' || target.find("//") != std::string::npos;
  return !emptySegment || fields.fail("target", "a name path such as \"Play/icon\"");
}

bool parseTrack(const json_t* value, const std::string& where, ParseReport& report, Track& track) {
  if (!json_is_object(value)) return failAt(report, where, "expected a track object");
  const JsonFields fields(value, where, report);
  fields.warnUnknownKeys(kTrackKeys);
  if (!parseTarget(fields, track.target) || !parseProperty(fields, track.property)) return false;
  Keyframe defaults;
  if (const json_t* tween = fields.get("tween"); tween && !parseTween(tween, defaults)) {
    return fields.fail("tween", "a tween name such as \"linear\" or \"step\"");
  }
  const json_t* keys = fields.get("keys");
  // A missing "keys" fails here too, since json_is_array is false for null. At least one key is
  // required because lastFrameUsed and the sampling code read front() or back() without checking.
  if (!json_is_array(keys) || json_array_size(keys) == 0) {
    return fields.fail("keys", "an array of at least one keyframe");
  }
  TrackParser parser(report, track.property, defaults);
  track.keys.resize(json_array_size(keys));
  for (std::size_t i = 0; i < track.keys.size(); ++i) {
    // Errors name the key by its position in the document, for example
    // "timeline.tracks[2].keys[0]"; this works because sorting happens only after all keys are
    // parsed.
    const std::string place = fields.placeOf("keys") + "[" + std::to_string(i) + "]";
    if (!parser.parseKey(json_array_get(keys, i), place, track.keys[i])) return false;
  }
  // Keys may be written in any order, but sampling does a binary search by frame, and
  // lastFrameUsed takes the last key as the latest.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  // After sorting, equal frames are neighbours, so one pass finds them. Two keys on one frame
  // would make sampling divide by a zero distance between keys.
  const auto twice =
      std::adjacent_find(track.keys.begin(), track.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame == b.frame; });
  if (twice != track.keys.end()) {
    return failAt(report, fields.placeOf("keys"),
                  "frame " + std::to_string(twice->frame) + " appears twice");
  }
  return true;
}

bool parseAnimations(const JsonFields& fields, TimelineDescription& out) {
  const json_t* animations = fields.get("animations");
  if (!animations) return true;
  if (!json_is_object(animations)) return fields.fail("animations", "an object");
  const char* name = nullptr;
  json_t* range = nullptr;
  // The jansson macro needs a non-const object to iterate; the loop only reads it.
  json_object_foreach(const_cast<json_t*>(animations), name, range) {
    AnimationRange frames;
    // Equal start and end are accepted and give a one-frame animation. The size test comes first,
    // so a third element is an error rather than ignored.
    const bool ok = json_is_array(range) && json_array_size(range) == 2 &&
                    parseFrame(json_array_get(range, 0), frames.start) &&
                    parseFrame(json_array_get(range, 1), frames.end) && frames.start <= frames.end;
    if (!ok) {
      return failAt(fields.report(), fields.placeOf("animations") + "." + name,
                    "expected [startFrame, endFrame] with start <= end");
    }
    out.animations[name] = frames;
  }
  return true;
}

int lastFrameUsed(const TimelineDescription& timeline) {
  int last = 0;
  for (const auto& [name, range] : timeline.animations) last = std::max(last, range.end);
  // Reading back() is valid because parseTrack has rejected empty key lists and sorted the rest.
  // With animations ending at 40 and a last key at 55 the result is 55; with neither it is 0.
  for (const Track& track : timeline.tracks) last = std::max(last, track.keys.back().frame);
  return last;
}

}  // namespace

bool parseTimeline(const json_t* object, ParseReport& report, TimelineDescription& out) {
  if (!json_is_object(object)) return failAt(report, "timeline", "expected an object");
  const JsonFields fields(object, "timeline", report);
  fields.warnUnknownKeys(kTimelineKeys);
  // Seeded with the value already in the output, which stays when the document gives no rate.
  float frameRate = static_cast<float>(out.frameRate);
  // Stands for "not given", as the allowed range starts at 0.
  int length = -1;
  if (!fields.read("frameRate", frameRate, 0, 1000) ||
      !fields.read("length", length, 0, kMaxFrame) || !parseAnimations(fields, out)) {
    return false;
  }
  // The range given to read includes 0, so zero has to be refused separately; time would never
  // advance at that rate.
  if (frameRate <= 0) return fields.fail("frameRate", "more than 0");
  out.frameRate = frameRate;

  const json_t* tracks = fields.get("tracks");
  if (tracks && !json_is_array(tracks)) return fields.fail("tracks", "an array of tracks");
  // With no "tracks" key the pointer is null, and jansson gives size 0, so the list becomes empty.
  out.tracks.resize(json_array_size(tracks));
  for (std::size_t i = 0; i < out.tracks.size(); ++i) {
    const std::string where = "timeline.tracks[" + std::to_string(i) + "]";
    if (!parseTrack(json_array_get(tracks, i), where, report, out.tracks[i])) return false;
  }

  const int last = lastFrameUsed(out);
  // A given length of 30 with a key at frame 45 is rejected; with no length given, the same
  // timeline gets length 45. A length beyond the last used frame is kept.
  if (length >= 0 && length < last) {
    return failAt(report, "timeline.length",
                  "shorter than frame " + std::to_string(last) + ", which a key or animation uses");
  }
  out.length = length >= 0 ? length : last;
  return true;
}

}  // namespace engine
