// Store links of the cross-promotion: "market://details?id=" and a package id. The ids come from
// the promotion server's documents, so a link is opened only for an id of the form of an Android
// package name; anything else is logged and opens nothing.
#pragma once

#include <string>

inline constexpr const char* kStoreDetailsLink = "market://details?id=";
// The game's own store page, for rate-us.
inline constexpr const char* kOwnPackageId = "net.quorvane.Mirabloom";

// Opens the store page of `packageId` through the URL opener; false when the id was refused.
bool openStorePage(const std::string& packageId);
