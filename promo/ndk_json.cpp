// The bridge's conversions between engine values and JSON.
#include <jansson.h>

#include <sstream>
#include <string>

#include "promo/ndk_helper.h"

namespace {

// Recurses through GetJsonFromObject, so nested containers are followed to any depth. The caller
// owns the returned reference; an empty dictionary gives an empty object, not null.
json_t* jsonFromDictionary(const engine::Dictionary& dictionary) {
  json_t* object = json_object();
  for (const auto& [key, value] : dictionary.items()) {
    json_t* member = NDKHelper::GetJsonFromObject(value.get());
    // Steals the member even when the key is refused (not UTF-8), so nothing leaks.
    if (member) json_object_setn_new(object, key.data(), key.size(), member);
  }
  return object;
}

// An element without a JSON form leaves no gap: in a list of three whose second is unsupported,
// the third moves to index 1.
json_t* jsonFromArray(const engine::Array& array) {
  json_t* list = json_array();
  for (const auto& item : array.items()) {
    if (json_t* element = NDKHelper::GetJsonFromObject(item.get())) {
      json_array_append_new(list, element);
    }
  }
  return list;
}

engine::Value* dictionaryFromJson(json_t* object) {
  engine::Dictionary* dictionary = engine::Dictionary::create();
  const char* key = nullptr;
  size_t keyLength = 0;
  json_t* member = nullptr;
  // The key comes with its length, so the copy below does not depend on a terminating NUL.
  json_object_keylen_foreach(object, key, keyLength, member) {
    if (engine::Value* value = NDKHelper::GetObjectFromJson(member)) {
      dictionary->set(std::string(key, keyLength), value);
    }
  }
  return dictionary;
}

engine::Value* arrayFromJson(json_t* list) {
  engine::Array* array = engine::Array::create(json_array_size(list));
  size_t index = 0;
  json_t* element = nullptr;
  json_array_foreach(list, index, element) {
    if (engine::Value* value = NDKHelper::GetObjectFromJson(element)) array->add(value);
  }
  return array;
}

// Six significant digits, fixed or exponent form, whichever a default stream picks.
std::string formatReal(double value) {
  // Examples: 2.0 gives "2", 0.1 gives "0.1" and 1234567.0 gives "1.23457e+06", so large reals
  // lose digits.
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// A null object fails each dynamic_cast and reaches the final return, so callers need no null
// check of their own.
json_t* NDKHelper::GetJsonFromObject(engine::Value* object) {
  if (auto* dictionary = dynamic_cast<engine::Dictionary*>(object)) {
    return jsonFromDictionary(*dictionary);
  }
  if (auto* array = dynamic_cast<engine::Array*>(object)) return jsonFromArray(*array);
  if (auto* string = dynamic_cast<engine::String*>(object)) {
    // Null (left out) when the text is not UTF-8.
    return json_stringn(string->text().data(), string->text().size());
  }
  return nullptr;
}

engine::Value* NDKHelper::GetObjectFromJson(json_t* json) {
  // json_typeof reads through its pointer, so a null pointer is mapped to JSON_NULL first; an
  // absent member and a JSON null then give the same result.
  switch (json ? json_typeof(json) : JSON_NULL) {
    case JSON_OBJECT:
      return dictionaryFromJson(json);
    case JSON_ARRAY:
      return arrayFromJson(json);
    case JSON_STRING:
      return engine::String::create(std::string(json_string_value(json), json_string_length(json)));
    case JSON_INTEGER:
      return engine::String::create(std::to_string(json_integer_value(json)));
    case JSON_REAL:
      return engine::String::create(formatReal(json_real_value(json)));
    case JSON_TRUE:
      return engine::String::create("1");
    case JSON_FALSE:
      return engine::String::create("0");
    case JSON_NULL:
      return nullptr;
  }
  // Reached when the type matches no case above; it keeps every path returning a value.
  return nullptr;
}
