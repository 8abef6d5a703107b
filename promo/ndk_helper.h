// NDKHelper: the native bridge between the game and the phone side of the app.
//
// Both directions carry one small JSON object: {"calling_method_name": NAME,
// "calling_method_params": VALUE} (params left out when there are none). SendMessageWithParams
// hands outgoing messages to the installed BridgeTransport. Incoming text enters through
// ReceiveMessageText on the main thread and reaches the first entry registered under its name:
// the entry's callback runs on its target as a one-shot action, so on the next action update.
// A banner-height report ({"bundleid": "<pixels>"}) is handled here and runs no callback.
//
// Liveness: an entry holds its target weakly. A message for a target that has been destroyed is
// dropped, and a callback already queued on a node dies with the node's actions.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"

// jansson's value type; only its implementation files need the library's header.
struct json_t;

// The longest incoming message accepted. Real ones are well under 200 bytes; a longer one is
// refused before it is parsed, so a runaway sender cannot make the parser allocate gigabytes.
inline constexpr std::size_t kMaxBridgeMessageBytes = 64 * 1024;

// A bridge callback: called on its target with (target, data), where data is the message's
// parameter as an engine::Value* (every scalar a String), or null when there was none.
using SEL_CallFuncND = void (engine::Object::*)(engine::Node* sender, void* data);

// One registered callback.
class NDKCallbackNode {
 public:
  NDKCallbackNode(const char* group, const char* name, SEL_CallFuncND selector,
                  engine::Node* target);

  SEL_CallFuncND getSelector() const { return selector_; }
  // The target, or null once it has been destroyed.
  engine::Node* getTarget() const { return target_.get(); }
  std::string getName() const { return name_; }
  std::string getGroup() const { return group_; }

 private:
  SEL_CallFuncND selector_;
  std::string name_;
  std::string group_;
  engine::WeakRef<engine::Node> target_;
};

// Only static operations; the registry lives for the whole process.
class NDKHelper {
 public:
  NDKHelper() = delete;

  // Every registered entry in registration order (created on first use, never freed).
  static std::vector<NDKCallbackNode>& selectorList();

  // Appends an entry. Callers register a group as RemoveSelectorsInGroup(group) followed by
  // AddSelector(group, ...), so a group holds one entry at a time.
  static void AddSelector(const char* group, const char* name, SEL_CallFuncND selector,
                          engine::Node* target);
  // The usual form: a member function of the target's class (or a base of it), checked at
  // compile time, e.g. AddSelector("AdSelectors", "onCloseReturn", &loadAd::onCloseReturn, this).
  template <class Target, class Owner>
  requires std::derived_from<Target, Owner> && std::derived_from<Target, engine::Node> &&
      std::derived_from<Owner, engine::Object>
  static void AddSelector(const char* group, const char* name,
                          void (Owner::*callback)(engine::Node*, void*), Target* target) {
    AddSelector(group, name, static_cast<SEL_CallFuncND>(callback),
                static_cast<engine::Node*>(target));
  }
  // Removes every entry of the group (exact comparison).
  static void RemoveSelectorsInGroup(const char* group);
  // Removes one entry by moving the last entry into its place (order not kept).
  static void RemoveAtIndex(std::size_t index);

  // Engine value to JSON: dictionaries, arrays and strings; anything else has no JSON form and
  // gives null (left out of its container). Returns a new reference or null.
  static json_t* GetJsonFromObject(engine::Value* object);
  // JSON to engine value: objects and arrays keep their shape; every scalar becomes a String
  // (integers in decimal, reals as a default ostream prints them, booleans "1"/"0"); null gives
  // null and null members or elements are left out. Returns an autoreleased value or null.
  static engine::Value* GetObjectFromJson(json_t* json);

  // Dispatches one incoming message (either argument may be null). Main thread only.
  static void HandleMessage(json_t* methodName, json_t* methodParams);
  // Parses one incoming message's text and dispatches it. Text longer than
  // kMaxBridgeMessageBytes or holding a NUL byte is refused unparsed; unparseable text is
  // reported on standard error. Every refusal is also logged ("BRIDGE: ..."). Main thread only.
  static void ReceiveMessageText(const std::string& text);
};

// Sends one message to the phone side; an empty name sends nothing; params may be null.
void SendMessageWithParams(const std::string& methodName, engine::Value* methodParams);
