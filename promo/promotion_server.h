// The promotion server's address: a setting of the process, given by the host (the command
// line's --promo-server, the Android app's init). Only its scheme, host and port; the document
// paths are fixed. With no address no request is made.
#pragma once

#include <string>

// An http or https URL of a server and nothing after it (a trailing "/" allowed).
bool isPromotionServerAddress(const std::string& address);
// Keeps `address` when it is a promotion server address (without a trailing "/"); anything else
// is logged and leaves no address. An empty text clears it.
bool setPromotionServer(const std::string& address);
// The address, without a trailing "/", or empty.
const std::string& promotionServer();
