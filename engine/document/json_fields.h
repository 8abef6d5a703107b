// Typed reading of JSON values for the scene document parser. Every reader checks type and
// range; a wrong value becomes the parse's error, naming its place ("root.children[2].position").
#pragma once

#include <jansson.h>

#include <span>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/document/parse_report.h"

namespace engine {

// Conversions of one value; false when the value has another type or is out of range.
bool jsonToFloat(const json_t* value, float& out);  // any finite number
bool jsonToInt(const json_t* value, int& out);      // an integral number in int's range
bool jsonToVec2(const json_t* value, Vec2& out);    // [x, y]
bool jsonToScale(const json_t* value, Vec2& out);   // a number (both axes) or [x, y]
// A relative path that stays inside the asset folders (no leading '/', no ".." part).
bool isAssetPath(std::string_view path);

// The fields of one JSON object, read by key. A reader leaves `out` alone when the key is
// absent and returns false (recording the error) when the value is wrong.
class JsonFields {
 public:
  JsonFields(const json_t* object, std::string where, ParseReport& report)
      : object_(object), where_(std::move(where)), report_(report) {}

  const std::string& where() const { return where_; }
  ParseReport& report() const { return report_; }
  std::string placeOf(const char* key) const { return where_ + "." + key; }
  const json_t* get(const char* key) const { return json_object_get(object_, key); }

  bool read(const char* key, std::string& out) const;
  // An asset path (see isAssetPath). A required one must be there and not empty; an optional
  // one may be absent or "".
  enum class Presence { Required, Optional };
  bool readAssetPath(const char* key, std::string& out, Presence presence) const;
  bool read(const char* key, bool& out) const;
  bool read(const char* key, float& out, float min, float max) const;
  bool read(const char* key, int& out, int min, int max) const;
  bool read(const char* key, Vec2& out) const;
  bool readScale(const char* key, float& x, float& y) const;
  bool readRect(const char* key, Rect& out) const;
  // A required key: records an error when absent.
  bool require(const char* key) const;
  // Warns about keys outside both lists; keys starting with '_' are notes.
  void warnUnknownKeys(std::span<const char* const> known,
                       std::span<const char* const> alsoKnown = {}) const;
  // Records the error "<where>.<key>: expected <what>" and returns false.
  bool fail(const char* key, const char* expected) const;

 private:
  const json_t* object_;
  std::string where_;
  ParseReport& report_;
};

// Records an error at a place and returns false.
bool failAt(ParseReport& report, const std::string& where, const std::string& message);

}  // namespace engine
