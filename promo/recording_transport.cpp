/*
 * Takes each outgoing message apart once, when it is sent, and appends it to a list that the
 * queries walk. Text that does not parse as JSON is still recorded, with an empty name and params,
 * so the list has one entry per send.
 */
#include "promo/recording_transport.h"

#include <jansson.h>

#include <algorithm>
#include <cstdlib>

#include "engine/scene/director.h"

namespace {

std::string compactText(json_t* value) {
  if (!value) return "";
  // JSON_ENCODE_ANY also lets a bare value such as 5 be written. The text is allocated for the
  // caller, so it is copied and then freed.
  char* text = json_dumps(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
  std::string result = text ? text : "";
  std::free(text);
  return result;
}

}  // namespace

void RecordingTransport::send(const std::string& jsonText) {
  RecordedMessage message;
  message.text = jsonText;
  message.time = engine::Director::instance().getElapsedTime();
  if (json_t* root = json_loadb(jsonText.data(), jsonText.size(), 0, nullptr)) {
    // Both lookups borrow from root, so their text must be copied before json_decref.
    if (const char* name = json_string_value(json_object_get(root, "calling_method_name"))) {
      message.name = name;
    }
    message.params = compactText(json_object_get(root, "calling_method_params"));
    json_decref(root);
  }
  messages_.push_back(std::move(message));
}

std::vector<std::string> RecordingTransport::names() const {
  std::vector<std::string> result;
  for (const auto& message : messages_) result.push_back(message.name);
  return result;
}

std::size_t RecordingTransport::count(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(messages_.begin(), messages_.end(),
                                                [&](const auto& m) { return m.name == name; }));
}
