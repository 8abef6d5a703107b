// The promotion server's address: a setting of the process, given by the host (the command
// line's --promo-server, the Android app's init). Only its scheme, host and port; the document
// paths are fixed. With no address no request is made.
#pragma once

#include <string>

// Keeps `address` when it is an http or https URL of a server without a path (a trailing "/" is
// dropped); anything else is logged and leaves no address. An empty text clears it.
bool setPromotionServer(const std::string& address);
// The address, without a trailing "/", or empty.
const std::string& promotionServer();
