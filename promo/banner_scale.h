// Banner geometry, shared by the bridge's banner-height report and by fitting a scene to the
// banner: the screen height in device pixels, the heights a banner can have, and the vertical
// scene scale that leaves a band of the banner's height free at the top.
#pragma once

// The view's vertical scale factor times the window height in pixels, truncated; 0 without a
// view.
int deviceSceneHeight();

// A banner covers at most a quarter of the screen (real ones take 50 to 90 density-independent
// pixels, about a tenth); anything taller, or negative, is a bad report.
inline constexpr int kMaxBannerShareDivisor = 4;

// Whether bannerHeight (device pixels) is a height a banner can have on a screen sceneHeight
// pixels high: 0 to a quarter of the screen. Without a known screen only 0 is.
bool isPossibleBannerHeight(int bannerHeight, int sceneHeight);

// 1 - bannerHeight / sceneHeight; 1 when the scene height is not positive.
float sceneScaleForBanner(float bannerHeight, int sceneHeight);
