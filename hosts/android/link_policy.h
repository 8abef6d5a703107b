// Which links the Android host hands to the phone to open. Links come from downloaded promotion
// documents, and the phone opens whatever it is given (an app intent, a local file, script), so
// only store pages and web pages pass: "market://", "http://" and "https://" (scheme in any
// case), printable ASCII without spaces, at most kMaxLinkLength bytes, and no user info (no '@'
// before the path, query or fragment).
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kMaxLinkLength = 2048;

bool isOpenableLink(std::string_view url);
