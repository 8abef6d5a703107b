// The banner-height report: the phone side's answer to "loadAdMobBanner", a message whose
// parameter object has a "bundleid" member holding the banner height in device pixels as text.
// The bridge handles it itself: it stores the height (this file), then hides the banner.
#pragma once

#include <jansson.h>

// Whether the message parameters are a banner-height report.
bool isBannerReport(json_t* methodParams);

// Reads the height like atoi (not a string reads as 0). A height a banner can have
// (isPossibleBannerHeight) is stored as "adData" with "scaleY" = true and logged with the screen
// height and scene scale; any other is refused with a log line and leaves no banner known
// ("scaleY" = false, "adData" untouched).
void storeBannerReport(json_t* methodParams);
