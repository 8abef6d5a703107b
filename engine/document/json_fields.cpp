/*
 * Turns JSON values into engine types in two layers. The free jsonTo functions convert one value
 * and only say whether it fitted; the JsonFields readers look a key up, call them and turn a
 * failure into an error that names the place. Results go into locals or are written only on
 * success, so a refused value leaves the caller's variable as it was. Since an absent key also
 * counts as success, callers that need a key ask require() first.
 */
#include "engine/document/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {
namespace {

std::string formatNumber(double number) {
  char text[32];
  // %g keeps limits short in messages: 100 prints as "100", where std::to_string would give
  // "100.000000".
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

}  // namespace

bool jsonToFloat(const json_t* value, float& out) {
  if (!json_is_number(value)) return false;
  const double number = json_number_value(value);
  // Checked before narrowing: a double outside float's range has no float value.
  if (!(std::fabs(number) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(number);
  return true;
}

bool jsonToInt(const json_t* value, int& out) {
  if (!json_is_number(value)) return false;
  const double number = json_number_value(value);
  // Whole numbers written as reals pass, so 3.0 gives 3 while 2.5 is refused. The range is checked
  // on the double, because casting one that does not fit an int is undefined.
  if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(number);
  return true;
}

bool jsonToVec2(const json_t* value, Vec2& out) {
  if (!json_is_array(value) || json_array_size(value) != 2) return false;
  // Filled in a local first, so [1, "a"] does not leave a new x beside an old y.
  Vec2 v;
  if (!jsonToFloat(json_array_get(value, 0), v.x) || !jsonToFloat(json_array_get(value, 1), v.y)) {
    return false;
  }
  out = v;
  return true;
}

bool jsonToScale(const json_t* value, Vec2& out) {
  float both = 0;
  // A plain number is tried first, so 2 gives {2, 2}; anything else has to pass as a two-number
  // array.
  if (jsonToFloat(value, both)) {
    out = {both, both};
    return true;
  }
  return jsonToVec2(value, out);
}

bool isAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // Goes through the parts between slashes and compares whole parts: "a/../b" is refused at its
  // second part, while "a..b" passes. When no slash is left, find() gives npos and min() turns
  // that into the end of the path, so the last part is checked too.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

bool failAt(ParseReport& report, const std::string& where, const std::string& message) {
  // The first error stays; later ones are dropped. The constant false lets callers report and
  // return in one statement.
  if (report.error.empty()) report.error = where + ": " + message;
  return false;
}

bool JsonFields::fail(const char* key, const char* expected) const {
  return failAt(report_, placeOf(key), std::string("expected ") + expected);
}

bool JsonFields::require(const char* key) const {
  // A key holding JSON null counts as present here; the typed reader that follows then refuses it.
  return get(key) ? true : failAt(report_, placeOf(key), "missing");
}

bool JsonFields::read(const char* key, std::string& out) const {
  const json_t* value = get(key);
  if (!value) return true;
  if (!json_is_string(value)) return fail(key, "a text");
  out.assign(json_string_value(value), json_string_length(value));
  return true;
}

bool JsonFields::readAssetPath(const char* key, std::string& out, Presence presence) const {
  const bool optional = presence == Presence::Optional;
  if (!optional && !require(key)) return false;
  std::string path;
  if (!read(key, path)) return false;
  // Leaves out untouched for an absent key or an optional "". A required "" goes on to
  // isAssetPath(), which refuses empty paths.
  if (!get(key) || (optional && path.empty())) return true;
  if (!isAssetPath(path)) return fail(key, "a relative path inside the asset folders");
  out = std::move(path);
  return true;
}

bool JsonFields::read(const char* key, bool& out) const {
  const json_t* value = get(key);
  if (!value) return true;
  if (!json_is_boolean(value)) return fail(key, "true or false");
  out = json_is_true(value);
  return true;
}

bool JsonFields::read(const char* key, float& out, float min, float max) const {
  const json_t* value = get(key);
  if (!value) return true;
  float number = 0;
  // Both limits are inclusive. A failed conversion and a number out of range share one message,
  // which states the allowed range.
  if (!jsonToFloat(value, number) || number < min || number > max) {
    return failAt(report_, placeOf(key),
                  "expected a number from " + formatNumber(min) + " to " + formatNumber(max));
  }
  out = number;
  return true;
}

bool JsonFields::read(const char* key, int& out, int min, int max) const {
  const json_t* value = get(key);
  if (!value) return true;
  int number = 0;
  if (!jsonToInt(value, number) || number < min || number > max) {
    return failAt(report_, placeOf(key),
                  "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
  }
  out = number;
  return true;
}

bool JsonFields::read(const char* key, Vec2& out) const {
  const json_t* value = get(key);
  if (!value) return true;
  return jsonToVec2(value, out) || fail(key, "[x, y]");
}

bool JsonFields::readScale(const char* key, float& x, float& y) const {
  const json_t* value = get(key);
  if (!value) return true;
  Vec2 scale;
  if (!jsonToScale(value, scale)) return fail(key, "a number or [x, y]");
  x = scale.x;
  y = scale.y;
  return true;
}

bool JsonFields::readRect(const char* key, Rect& out) const {
  const json_t* value = get(key);
  if (!value) return true;
  float parts[4] = {};
  bool ok = json_is_array(value) && json_array_size(value) == 4;
  for (std::size_t i = 0; ok && i < 4; ++i) ok = jsonToFloat(json_array_get(value, i), parts[i]);
  // Only width and height must not be negative; x and y may be. The loop above stops at the first
  // part that is not a number, and does not start when the array has the wrong length.
  if (!ok || parts[2] < 0 || parts[3] < 0) return fail(key, "[x, y, width, height]");
  out = Rect(parts[0], parts[1], parts[2], parts[3]);
  return true;
}

void JsonFields::warnUnknownKeys(std::span<const char* const> known,
                                 std::span<const char* const> alsoKnown) const {
  auto listedIn = [](std::span<const char* const> names, const char* key) {
    for (const char* name : names) {
      if (std::strcmp(name, key) == 0) return true;
    }
    return false;
  };
  const char* key = nullptr;
  json_t* value = nullptr;
  // The jansson macro wants a non-const object; the loop only reads it.
  json_object_foreach(const_cast<json_t*>(object_), key, value) {
    if (key[0] == '_') continue;
    if (!listedIn(known, key) && !listedIn(alsoKnown, key))
      report_.warnings.push_back(placeOf(key) + ": unknown key, ignored");
  }
}

}  // namespace engine
