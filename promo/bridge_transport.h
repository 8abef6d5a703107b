// BridgeTransport: the one seam between the native bridge and the phone side of the app.
//
// Outgoing messages leave as JSON text through send() of the installed transport; incoming text
// enters the game through NDKHelper::ReceiveMessageText on the main thread. Implementations: the
// JNI glue (hosts/android), the simulated phone (hosts/desktop) and RecordingTransport (tests).
#pragma once

#include <string>

class BridgeTransport {
 public:
  virtual ~BridgeTransport() = default;
  // Hands one message (compact, ASCII-only JSON) to the phone side; returns once it has been
  // delivered. Called on the main thread.
  virtual void send(const std::string& jsonText) = 0;

  // The transport outgoing messages go to (not owned); with none installed they are dropped.
  // The host installs its transport at start and uninstalls it (null) before destroying it.
  static void install(BridgeTransport* transport);
  static BridgeTransport* installed();
};
