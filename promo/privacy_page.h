// The maker's privacy page, opened from the privacy modal of the main menu: a setting of the
// process with a default, and only ever an http or https address, so nothing from outside can
// turn the link into another scheme.
#pragma once

#include <string>

inline constexpr const char* kDefaultPrivacyPage = "https://www.quorvane.net/privacy-policy";

// Keeps `address` when it is an http or https URL; anything else is logged and keeps the address
// there was.
bool setPrivacyPage(const std::string& address);
const std::string& privacyPage();
