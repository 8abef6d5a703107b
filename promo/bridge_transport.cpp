/*
 * Keeps one process-wide transport pointer; installing replaces it, and null clears it.
 */
#include "promo/bridge_transport.h"

namespace {

BridgeTransport* current = nullptr;

}  // namespace

void BridgeTransport::install(BridgeTransport* transport) {
  current = transport;
}

BridgeTransport* BridgeTransport::installed() {
  return current;
}
