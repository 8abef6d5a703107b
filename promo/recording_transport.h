// RecordingTransport: a phone side that only listens. Keeps every outgoing message with the
// virtual time it was sent at, for tests and for the hosts' "messages sent" checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "promo/bridge_transport.h"

struct RecordedMessage {
  std::string name;    // "calling_method_name" ("" when missing)
  std::string params;  // "calling_method_params" as compact JSON text ("" when left out)
  std::string text;    // the whole message as sent
  double time = 0;     // Director::getElapsedTime() when it was sent
};

class RecordingTransport : public BridgeTransport {
 public:
  void send(const std::string& jsonText) override;

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  // The method names in sending order.
  std::vector<std::string> names() const;
  std::size_t count(const std::string& name) const;
  void clear() { messages_.clear(); }

 private:
  std::vector<RecordedMessage> messages_;
};
