#include "promo/ndk_helper.h"

#include <jansson.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/core/log.h"
#include "promo/banner_report.h"
#include "promo/bridge_transport.h"
#include "vocabulary/game_log.h"

NDKCallbackNode::NDKCallbackNode(const char* group, const char* name, SEL_CallFuncND selector,
                                 engine::Node* target)
    : selector_(selector), name_(name), group_(group), target_(target) {}

std::vector<NDKCallbackNode>& NDKHelper::selectorList() {
  // Never freed: entries may be looked at while static objects are being destroyed.
  static auto* list = new std::vector<NDKCallbackNode>();
  return *list;
}

void NDKHelper::AddSelector(const char* group, const char* name, SEL_CallFuncND selector,
                            engine::Node* target) {
  assert(group && name && selector && target && "AddSelector needs every argument");
  if (!group || !name || !selector || !target) return;
  selectorList().emplace_back(group, name, selector, target);
}

void NDKHelper::RemoveSelectorsInGroup(const char* group) {
  auto& list = selectorList();
  for (std::size_t i = 0; i < list.size();) {
    if (list[i].getGroup() == group) {
      RemoveAtIndex(i);  // the last entry moved into slot i; look at it again
    } else {
      ++i;
    }
  }
}

void NDKHelper::RemoveAtIndex(std::size_t index) {
  auto& list = selectorList();
  assert(index < list.size() && "RemoveAtIndex out of range");
  if (index >= list.size()) return;
  if (index + 1 != list.size()) list[index] = list.back();
  list.pop_back();
}

namespace {

// Runs the callback on its target as a one-shot action, so on the next action update. The node
// owns the action: if the node goes first, the call never happens.
void queueCallback(engine::Node* target, SEL_CallFuncND selector, engine::Value* data) {
  engine::WeakRef<engine::Node> weakTarget(target);
  engine::Ref<engine::Value> keptData(data);
  target->runAction(engine::Sequence::create({engine::CallFunc::create([=] {
    if (engine::Node* node = weakTarget.get()) (node->*selector)(node, keptData.get());
  })}));
}

}  // namespace

void NDKHelper::HandleMessage(json_t* methodName, json_t* methodParams) {
  if (!json_is_string(methodName)) return;
  const std::string name(json_string_value(methodName), json_string_length(methodName));
  const auto& list = selectorList();
  for (const NDKCallbackNode& entry : list) {
    if (entry.getName() != name) continue;
    if (isBannerReport(methodParams)) {
      storeBannerReport(methodParams);
      // Hidden until the next "showAd", also after a refused report: an unfitted scene must not
      // lie under it.
      SendMessageWithParams("hideAd", nullptr);
      gameLog("breaked here");
      return;
    }
    // A target destroyed since it registered gets nothing.
    if (engine::Node* target = entry.getTarget()) {
      queueCallback(target, entry.getSelector(), GetObjectFromJson(methodParams));
    }
    return;
  }
}

void NDKHelper::ReceiveMessageText(const std::string& text) {
  if (text.size() > kMaxBridgeMessageBytes) {
    engine::log("BRIDGE: message of %zu bytes refused (at most %zu)", text.size(),
                kMaxBridgeMessageBytes);
    return;
  }
  // jansson passes over a raw NUL right after a number and takes the message without it.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    engine::log("BRIDGE: message refused: NUL byte at offset %zu", nul);
    return;
  }
  json_error_t error;
  json_t* root = json_loadb(text.data(), text.size(), 0, &error);
  if (!root) {
    // jansson quotes the text near the error, which came from the phone side.
    const std::string why = engine::printableText(error.text);
    std::fprintf(stderr, "error: on line %d: %s\n", error.line, why.c_str());
    engine::log("BRIDGE: message refused: not JSON (line %d: %s)", error.line, why.c_str());
    return;
  }
  HandleMessage(json_object_get(root, "calling_method_name"),
                json_object_get(root, "calling_method_params"));
  json_decref(root);
}

void SendMessageWithParams(const std::string& methodName, engine::Value* methodParams) {
  if (methodName.empty()) return;
  json_t* name = json_stringn(methodName.data(), methodName.size());
  if (!name) {
    engine::log("BRIDGE: method name is not UTF-8, message dropped");
    return;
  }
  json_t* message = json_object();
  json_object_set_new(message, "calling_method_name", name);
  if (json_t* params = NDKHelper::GetJsonFromObject(methodParams)) {
    json_object_set_new(message, "calling_method_params", params);
  }
  if (BridgeTransport* transport = BridgeTransport::installed()) {
    char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII);
    if (text) transport->send(text);
    std::free(text);
  }
  json_decref(message);
}
