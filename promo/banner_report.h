// The banner-height report: the phone side's answer to "loadAdMobBanner", a message whose
// parameter object has a "bundleid" member holding the banner height in device pixels as text.
// The bridge handles it itself: it stores the height, marks it known and hides the banner.
#pragma once

#include <jansson.h>

// Whether the message parameters are a banner-height report.
bool isBannerReport(json_t* methodParams);

// Stores "adData" (the height, read like atoi; not a string reads as 0) and "scaleY" = true,
// logs the height, screen height and scene scale, and sends "hideAd".
void handleBannerReport(json_t* methodParams);
